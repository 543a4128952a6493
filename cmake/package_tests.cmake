# SPDX-License-Identifier: MIT
# Tests of what surrounds the program: the manual page passes man's warnings,
# the examples of the README and of the manual page print what they show, an
# install into a temporary DESTDIR gives the expected files and a program that
# runs, a build without the tests looks for none of the test libraries, and
# the package step steps aside where it cannot help.
set(PACKAGE_TESTS ${CMAKE_SOURCE_DIR}/tests/package)
# The examples run the program by its name; a cross build's program runs
# through the emulator's wrapper (emulated-programs.cmake).
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(EXAMPLES_BINDIR ${CMAKE_BINARY_DIR}/emulated)
else()
  set(EXAMPLES_BINDIR $<TARGET_FILE_DIR:talvoran>)
endif()

add_test(NAME manual_page_lint COMMAND sh ${PACKAGE_TESTS}/lint_manual.sh ${CMAKE_BINARY_DIR}/talvoran.1)
add_test(NAME manual_page_examples
  COMMAND sh ${PACKAGE_TESTS}/check_examples.sh manual ${CMAKE_BINARY_DIR}/talvoran.1
    ${EXAMPLES_BINDIR})
add_test(NAME readme_examples
  COMMAND sh ${PACKAGE_TESTS}/check_examples.sh markdown ${CMAKE_SOURCE_DIR}/README.md
    ${EXAMPLES_BINDIR})
# The installed program of a cross build cannot run here; the native build
# checks the install.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME install
    COMMAND sh ${PACKAGE_TESTS}/check_install.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
      ${PROJECT_VERSION})
endif()
add_test(NAME build_without_tests
  COMMAND sh ${PACKAGE_TESTS}/build_without_tests.sh ${CMAKE_COMMAND} ${CMAKE_SOURCE_DIR}
    ${CMAKE_CXX_COMPILER})
add_test(NAME package_step
  COMMAND sh ${PACKAGE_TESTS}/ensure_packages_test.sh ${CMAKE_SOURCE_DIR}/tools/ensure-packages)
add_test(NAME make_help COMMAND sh ${PACKAGE_TESTS}/check_make_help.sh ${CMAKE_SOURCE_DIR})
add_test(NAME layers COMMAND sh ${PACKAGE_TESTS}/check_layers.sh ${CMAKE_SOURCE_DIR})
