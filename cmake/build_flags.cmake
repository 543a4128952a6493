# SPDX-License-Identifier: MIT
# How everything is compiled and linked, as distributions build their
# programs:
#   - hardened: position-independent (PIE), full RELRO with BIND_NOW, the
#     strong stack protector, stack clash protection, _FORTIFY_SOURCE=2 in the
#     optimised build types, and the processor's control-flow protection
#     (x86 CET, ARM branch protection); each flag only where the compiler or
#     linker takes it. Not _FORTIFY_SOURCE under the sanitizers, which check
#     the same calls their own way;
#   - reproducible: the source and build folders are written into the
#     program (debug information, __FILE__) as ".", so the same sources give
#     the same bytes wherever they are built;
#   - TALVORAN_WERROR=ON makes every warning an error: for our own builds
#     (make test, CI), never forced on a user's compiler;
#   - the user's CPPFLAGS, CXXFLAGS and LDFLAGS (read at the first configure,
#     or given as CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS) come after all
#     of these and after the build type's own flags, so that they win.
# Included before the first target: every target gets these.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# A build that names no type is a release build, optimised and hardened.
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT multi_config AND NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

option(TALVORAN_WERROR "Make every warning an error (our own builds: make test, CI)" OFF)
set(TALVORAN_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
    "The user's preprocessor flags, after the project's own (CPPFLAGS at the first configure)")

set(user_compile_flags "${TALVORAN_CPPFLAGS} ${CMAKE_CXX_FLAGS}")
set(user_link_flags "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")

check_pie_supported(LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED AND NOT EMSCRIPTEN)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

function(add_compile_option_if_taken flag)
  string(MAKE_C_IDENTIFIER "TALVORAN_TAKES${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    add_compile_options(${flag})
  endif()
endfunction()

function(add_link_option_if_taken flag)
  string(MAKE_C_IDENTIFIER "TALVORAN_LINKS${flag}" result)
  check_linker_flag(CXX ${flag} ${result})
  if(${result})
    add_link_options(${flag})
  endif()
endfunction()

# WebAssembly has no stack to smash, no ELF to relocate read-only and no
# C library that fortifies: the web build takes none of the hardening.
if(EMSCRIPTEN)
  set(TALVORAN_NO_HARDENING ON)
endif()
if(NOT TALVORAN_NO_HARDENING)
add_compile_option_if_taken(-fstack-protector-strong)
# Windows probes every large stack frame itself (__chkstk), and MinGW's
# compiler fails on stack clash protection in functions with unwind tables.
if(NOT WIN32)
  add_compile_option_if_taken(-fstack-clash-protection)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
  add_compile_option_if_taken(-fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  add_compile_option_if_taken(-mbranch-protection=standard)
endif()
foreach(flag -Wl,-z,relro -Wl,-z,now)
  add_link_option_if_taken(${flag})
endforeach()

# _FORTIFY_SOURCE needs optimisation; a user's own definition is left alone.
# Level 2, not 3: level 3 checks the number text's short copies of a length
# known only at run time through library calls, and formats numbers at 0.6
# times the speed (make bench); level 2 costs nothing measurable.
if(NOT (TALVORAN_SANITIZE OR TALVORAN_FUZZ) AND NOT user_compile_flags MATCHES "_FORTIFY_SOURCE")
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
endif()

check_cxx_compiler_flag(-ffile-prefix-map=a=b TALVORAN_TAKES_PREFIX_MAP)
if(TALVORAN_TAKES_PREFIX_MAP)
  # The last map that matches wins: the build folder may lie in the sources.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
endif()

if(TALVORAN_WERROR)
  add_compile_options(-Werror)
endif()

# The user's flags last: out of the variables that CMake puts first on its
# command lines, and into the rules of those command lines, after every flag
# of the project's, of the build type's and of the libraries'.
set(CMAKE_CXX_FLAGS "")
set(CMAKE_EXE_LINKER_FLAGS "")
string(REPLACE "<FLAGS>" "<FLAGS> ${user_compile_flags}" CMAKE_CXX_COMPILE_OBJECT
               "${CMAKE_CXX_COMPILE_OBJECT}")
string(REPLACE "<LINK_FLAGS>" "<LINK_FLAGS> ${user_link_flags}" CMAKE_CXX_LINK_EXECUTABLE
               "${CMAKE_CXX_LINK_EXECUTABLE}")
