# SPDX-License-Identifier: MIT
# Install rules: the program into bin/, the manual page into share/man/man1/,
# the README into share/doc/talvoran/, each under CMAKE_INSTALL_PREFIX
# (default /usr/local) and DESTDIR. The manual page is made from
# doc/talvoran.1.in with the version and the folder of the README.
include(GNUInstallDirs)

configure_file(${CMAKE_SOURCE_DIR}/doc/talvoran.1.in ${CMAKE_BINARY_DIR}/talvoran.1 @ONLY)

install(TARGETS talvoran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/talvoran.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
