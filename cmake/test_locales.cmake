# SPDX-License-Identifier: MIT
# An 8-bit locale for the end-to-end tests, compiled into the build tree
# (the system may have none); the tests point LOCPATH at it. Under a cross
# build C.UTF-8 is compiled there too, and both in the target's byte order:
# the emulated programs find their locales there (emulated-programs.cmake),
# since the host's compiled locales are in the host's byte order.
set(TEST_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
find_program(LOCALEDEF localedef REQUIRED)
set(test_locales C.ISO-8859-1)
set(byte_order "")
if(CMAKE_CROSSCOMPILING)
  list(APPEND test_locales C.UTF-8)
  if(CMAKE_CXX_BYTE_ORDER STREQUAL "BIG_ENDIAN")
    set(byte_order --big-endian)
  else()
    set(byte_order --little-endian)
  endif()
endif()
set(compiled "")
foreach(locale IN LISTS test_locales)
  string(REGEX REPLACE "^[^.]*\\." "" charmap ${locale})
  add_custom_command(
    OUTPUT ${TEST_LOCALE_DIR}/${locale}/LC_CTYPE
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TEST_LOCALE_DIR}
    COMMAND ${LOCALEDEF} ${byte_order} -i C -f ${charmap} ${TEST_LOCALE_DIR}/${locale}
    VERBATIM)
  list(APPEND compiled ${TEST_LOCALE_DIR}/${locale}/LC_CTYPE)
endforeach()
add_custom_target(test_locales ALL DEPENDS ${compiled})
if(TARGET e2e_tests)
  add_dependencies(e2e_tests test_locales)
  target_compile_definitions(e2e_tests PRIVATE TEST_LOCALE_DIR="${TEST_LOCALE_DIR}")
endif()
