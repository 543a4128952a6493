# SPDX-License-Identifier: MIT
# An 8-bit locale for the end-to-end tests, compiled into the build tree
# (the system may have none); the tests point LOCPATH at it.
set(TEST_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
find_program(LOCALEDEF localedef REQUIRED)
add_custom_command(
  OUTPUT ${TEST_LOCALE_DIR}/C.ISO-8859-1/LC_CTYPE
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TEST_LOCALE_DIR}
  COMMAND ${LOCALEDEF} -i C -f ISO-8859-1 ${TEST_LOCALE_DIR}/C.ISO-8859-1
  VERBATIM)
add_custom_target(test_locales DEPENDS ${TEST_LOCALE_DIR}/C.ISO-8859-1/LC_CTYPE)
if(TARGET e2e_tests)
  add_dependencies(e2e_tests test_locales)
  target_compile_definitions(e2e_tests PRIVATE TEST_LOCALE_DIR="${TEST_LOCALE_DIR}")
endif()
