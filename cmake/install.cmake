# SPDX-License-Identifier: MIT
# Install rules: the program into bin/, the manual page into share/man/man1/,
# the README and NEWS into share/doc/talvoran/, each under
# CMAKE_INSTALL_PREFIX (default /usr/local) and DESTDIR. The manual page is
# made from doc/talvoran.1.in with the version, the release's date, the
# contact, and the paths of the README and NEWS as the user finds them:
# installed, with TALVORAN_DOC_SUFFIX where a packager compresses them
# (Debian's .gz), or in the Windows zip beside talvoran.exe.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/release_date.cmake)
set(TALVORAN_DOC_SUFFIX "" CACHE STRING
  "The ending the README and NEWS get where a packager compresses them after the install (.gz)")
if(WIN32)
  set(TALVORAN_README_PATH README.txt)
  set(TALVORAN_NEWS_PATH NEWS.txt)
else()
  set(TALVORAN_README_PATH ${CMAKE_INSTALL_FULL_DOCDIR}/README.md${TALVORAN_DOC_SUFFIX})
  set(TALVORAN_NEWS_PATH ${CMAKE_INSTALL_FULL_DOCDIR}/NEWS${TALVORAN_DOC_SUFFIX})
endif()

configure_file(${CMAKE_SOURCE_DIR}/doc/talvoran.1.in ${CMAKE_BINARY_DIR}/talvoran.1 @ONLY)
if(WIN32)
  # The zip's README, with the version and the contact
  # (packaging/build-windows-zip, make dist-windows).
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY)
endif()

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
