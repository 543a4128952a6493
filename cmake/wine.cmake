# SPDX-License-Identifier: MIT
# A cross build for Windows runs its programs here under wine: in a prefix
# of the build folder's own, with no display and none of wine's messages,
# and without the .NET and HTML engines that a new prefix would offer to
# install (a console program needs neither). `make test-windows` makes the
# prefix before the tests start, so that they do not race to make it.
if(CMAKE_CROSSCOMPILING AND WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(WINE_PROGRAM wine)
  if(WINE_PROGRAM)
    set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY= ${WINE_PROGRAM})
  endif()
endif()
