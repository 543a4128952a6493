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

# The prefix, made once: `cmake --build <build> --target wine_prefix`.
if(WINE_PREFIX)
  find_program(WINEBOOT_PROGRAM wineboot)
  list(REMOVE_AT CMAKE_CROSSCOMPILING_EMULATOR -1)
  add_custom_command(OUTPUT ${WINE_PREFIX}/system.reg
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${WINEBOOT_PROGRAM} --init
    COMMENT "Making the wine prefix of the build"
    VERBATIM)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
  add_custom_target(wine_prefix DEPENDS ${WINE_PREFIX}/system.reg)
endif()
