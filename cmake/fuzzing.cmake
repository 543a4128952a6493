# SPDX-License-Identifier: MIT
# TALVORAN_FUZZ=ON (with clang) builds the libFuzzer harnesses of
# tests/fuzz/ as the target `fuzzers`: every library is instrumented for
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer, and undefined
# behaviour aborts. `make fuzz` builds and runs them.
option(TALVORAN_FUZZ "Build the libFuzzer harnesses (clang)" OFF)

if(TALVORAN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TALVORAN_FUZZ needs clang (CXX=clang++)")
  endif()
  set(instrument -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  foreach(library talvoran_arithmetic talvoran_console talvoran_platform talvoran_locator talvoran_app)
    target_compile_options(${library} PRIVATE ${instrument})
  endforeach()

  # One harness per tests/fuzz/*_fuzzer.cpp.
  add_custom_target(fuzzers)
  file(GLOB harnesses CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzzer.cpp)
  foreach(source ${harnesses})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} EXCLUDE_FROM_ALL ${source})
    target_compile_options(${name} PRIVATE ${instrument})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE talvoran_app talvoran_platform)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    add_dependencies(fuzzers ${name})
  endforeach()
endif()
