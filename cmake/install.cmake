# SPDX-License-Identifier: MIT
# Install rules: the program into bin/, the manual page into share/man/man1/,
# the README and NEWS into share/doc/talvoran/, each under
# CMAKE_INSTALL_PREFIX (default /usr/local) and DESTDIR. The manual page is
# made from doc/talvoran.1.in with the version, the release's date and the
# folder of the README.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/release_date.cmake)

configure_file(${CMAKE_SOURCE_DIR}/doc/talvoran.1.in ${CMAKE_BINARY_DIR}/talvoran.1 @ONLY)

install(TARGETS talvoran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/talvoran.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/NEWS DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `make uninstall` (the target uninstall, DESTDIR from the environment)
# removes exactly what these rules install.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DOWN_DIRS=${CMAKE_INSTALL_FULL_DOCDIR}
    -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  VERBATIM)
add_dependencies(uninstall talvoran)
