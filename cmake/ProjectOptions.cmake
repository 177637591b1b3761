# Compiler and linker settings shared by every target of the project.
add_library(zyn_build_flags INTERFACE)
target_compile_options(zyn_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror
  # Amounts are rounded as value * 100 + 0.5; a fused multiply-add would round
  # differently on some targets, so contraction stays off everywhere.
  -ffp-contract=off)

# GCC 12 at -O2 reports a false overlap in std::string assignments from literals
# (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zyn_build_flags INTERFACE -Wno-restrict)
endif()

if(ZYN_SANITIZE)
  target_compile_options(zyn_build_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(zyn_build_flags INTERFACE -fsanitize=address,undefined)
endif()

if(WIN32)
  # One self-contained executable each: no MinGW runtime DLLs beside it.
  target_link_options(zyn_build_flags INTERFACE -static -static-libgcc -static-libstdc++)
endif()
