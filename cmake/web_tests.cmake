# SPDX-License-Identifier: MIT
# The web build's tests, every program under node: the suites that need no
# terminal and no system of their own (arithmetic, console, locator, app, and
# the shared platform's with the web layer's pure part and the Windows
# layer's key records, which it reads keys through),
# the number text against exact answers, every transcript through node's
# program, and the page in headless Chromium (tests/web/page_test.mjs, whose
# driver make test-web installs first). GoogleTest is built from Debian's
# sources, without threads. With TALVORAN_WEB_THREADS the build holds the
# exhaustive checks instead, in threads.
find_program(NODE_PROGRAM node REQUIRED)
# Emscripten's own emulator line names a flag that node 20 refuses.
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_PROGRAM})
add_link_options(${WEB_TEST_LINK_OPTIONS})

if(TALVORAN_WEB_THREADS)
  # The main program runs in a worker of its own, so that it may wait for
  # the others, which start as they are asked for.
  foreach(tool format_exhaustive parse_exhaustive)
    add_executable(${tool} tests/tools/${tool}.cpp)
    target_include_directories(${tool} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${tool} PRIVATE talvoran_console)
    target_link_options(${tool} PRIVATE -sPROXY_TO_PTHREAD=1 -sINITIAL_MEMORY=268435456)
  endforeach()
  return()
endif()

if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(FATAL_ERROR "The web build's tests need GoogleTest's sources (libgtest-dev); install them, "
    "or configure with -DBUILD_TESTING=OFF to build the page alone.")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE -Wno-error)
target_compile_options(gtest_main PRIVATE -Wno-error)

enable_testing()
include(GoogleTest)
# One test program per folder of tests/ (its own files), as in the other
# builds; with EACH, each of its tests is one of ctest's.
function(web_test_program name folder)
  cmake_parse_arguments(ARG "EACH" "" "SKIP" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS tests/${folder}/*.cpp)
  foreach(skipped ${ARG_SKIP})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/tests/${folder}/${skipped})
  endforeach()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} gtest gtest_main)
  target_compile_definitions(${name} PRIVATE TALVORAN_EMULATED
    TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  if(ARG_EACH)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
endfunction()

web_test_program(arithmetic_tests arithmetic EACH talvoran_arithmetic talvoran_console)
web_test_program(console_tests console talvoran_console)
# The display's tests draw on libvterm's terminal, the key decoder's read
# terminfo: neither is the web's.
web_test_program(platform_tests platform talvoran_platform
  SKIP terminal_display_test.cpp key_decoder_test.cpp)
target_sources(platform_tests PRIVATE tests/platform/windows/key_records_test.cpp ${WEB_PURE_TESTS})
# The web layer in it calls the host, which these tests never start.
target_link_options(platform_tests PRIVATE --js-library ${WEB_LAYER}/host.js)
web_test_program(locator_tests locator talvoran_locator)
web_test_program(app_tests app talvoran_app)

add_executable(numtext tests/tools/numtext.cpp)
target_link_libraries(numtext PRIVATE talvoran_console)
add_executable(numtext_cases tests/tools/numtext_cases.cpp)
target_include_directories(numtext_cases PRIVATE ${CMAKE_SOURCE_DIR})
add_test(NAME numtext_exact
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/check_numtext.sh
    ${CMAKE_BINARY_DIR}/run/numtext_cases ${CMAKE_BINARY_DIR}/run/numtext 20000)
foreach(program numtext numtext_cases)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/run/${program}
       CONTENT "#!/bin/sh\nexec ${NODE_PROGRAM} ${CMAKE_BINARY_DIR}/${program}.js \"$@\"\n")
  file(CHMOD ${CMAKE_BINARY_DIR}/run/${program}
       PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

set(PACKAGE_TESTS ${CMAKE_SOURCE_DIR}/tests/package)
add_test(NAME transcripts
  COMMAND sh ${PACKAGE_TESTS}/check_transcripts.sh ${CMAKE_BINARY_DIR}/run/talvoran
    ${CMAKE_SOURCE_DIR}/tests/data)
add_test(NAME manual_page_examples
  COMMAND sh ${PACKAGE_TESTS}/check_examples.sh manual ${CMAKE_BINARY_DIR}/talvoran.1
    ${CMAKE_BINARY_DIR}/run)
add_test(NAME page
  COMMAND ${NODE_PROGRAM} --test --test-reporter=spec page_test.mjs
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
set_tests_properties(page PROPERTIES ENVIRONMENT
  "TALVORAN_PAGE=${CMAKE_BINARY_DIR}/talvoran.html;TALVORAN_DATA=${CMAKE_SOURCE_DIR}/tests/data")
add_test(NAME node_streams
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/web/check_node_streams.sh ${CMAKE_BINARY_DIR}/run/talvoran)
