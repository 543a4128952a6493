# SPDX-License-Identifier: MIT
# Cross build for a processor of cmake/processors, named by
# -DTALVORAN_PROCESSOR=NAME: Debian's cross compiler, which links with its own
# C and C++ libraries for the target (/usr/TRIPLET), and the target's
# libraries unpacked from Debian's packages into build-sysroot/NAME
# (tools/ensure-packages NAME makes both ready). The programs built run here
# under user-mode emulation, on the sysroot's C and C++ libraries.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TALVORAN_PROCESSOR)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/processors rows REGEX "^[^#]")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
  list(GET fields 0 name)
  if(name STREQUAL "${TALVORAN_PROCESSOR}")
    list(GET fields 2 triplet)
    list(GET fields 3 multiarch)
    list(GET fields 4 loader)
    list(GET fields 5 emulator)
  endif()
endforeach()
if(NOT triplet)
  message(FATAL_ERROR "TALVORAN_PROCESSOR='${TALVORAN_PROCESSOR}' is none of cmake/processors")
endif()

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${triplet})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})

# The compiler finds its own C and C++ libraries whatever the sysroot; the
# sysroot stands in for /usr/include and /usr/lib, so that nothing of the
# host's is taken for the target's.
get_filename_component(sysroot ${CMAKE_CURRENT_LIST_DIR}/../build-sysroot/${TALVORAN_PROCESSOR} ABSOLUTE)
set(CMAKE_SYSROOT ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${sysroot}/usr/lib/${multiarch}/pkgconfig:${sysroot}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${sysroot})

# The programs name the sysroot's loader and find their libraries by their
# run path, so the emulator needs no prefix (-L): under one, a forked child
# can hang in the emulator. The path is an RPATH rather than a RUNPATH, as it
# must serve the libraries' own (libstdc++ needs libm). The C library finds
# its character set converters (for 8-bit locales) by GCONV_PATH, set in the
# emulated program only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--dynamic-linker=${sysroot}/${loader} -Wl,--disable-new-dtags")
set(CMAKE_BUILD_RPATH ${sysroot}/lib/${multiarch} ${sysroot}/usr/lib/${multiarch})
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${emulator} -E GCONV_PATH=${sysroot}/usr/lib/${multiarch}/gconv)
