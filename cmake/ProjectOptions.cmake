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
  # One self-contained executable each: no MinGW runtime DLLs beside it. The linker
  # would stamp each with the time of linking; without it two builds of one source
  # give the same bytes.
  target_link_options(zyn_build_flags INTERFACE -static -static-libgcc -static-libstdc++
                      -Wl,--no-insert-timestamp)
endif()

# The source folder's path stays out of the programs (in a message of the standard
# library's checks, for instance), so that a build elsewhere gives the same bytes.
target_compile_options(zyn_build_flags INTERFACE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# The hardening distributions build their programs with: checked buffer functions,
# stack protection, a position-independent program whose relocations are resolved
# at start and then made read-only. Needs an optimised build (the checked functions
# come with optimisation).
option(ZYN_HARDEN "Build with the hardening flags of distribution packages" OFF)
if(ZYN_HARDEN AND NOT WIN32)
  include(CheckPIESupported)
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  target_compile_options(zyn_build_flags INTERFACE
    -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
    -Werror=format-security)
  # Each where the compiler and linker have it (not every target or linker does).
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "ZYN_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      target_compile_options(zyn_build_flags INTERFACE ${flag})
    endif()
  endforeach()
  check_linker_flag(CXX "-Wl,-z,relro,-z,now" ZYN_HAS_RELRO_NOW)
  if(ZYN_HAS_RELRO_NOW)
    target_link_options(zyn_build_flags INTERFACE -Wl,-z,relro,-z,now)
  endif()
endif()
