# Compiler settings shared by every target of the project.
add_library(zyn_options INTERFACE)
target_compile_options(zyn_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror
  # Amounts are rounded as value * 100 + 0.5; a fused multiply-add would round
  # differently on some targets, so contraction stays off everywhere.
  -ffp-contract=off)

if(ZYN_SANITIZE)
  target_compile_options(zyn_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(zyn_options INTERFACE -fsanitize=address,undefined)
endif()

if(WIN32)
  # One self-contained executable each: no MinGW runtime DLLs beside it.
  target_link_options(zyn_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()
