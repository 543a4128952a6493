# SPDX-License-Identifier: MIT
# The web build, with Debian's Emscripten (emcmake cmake, `make web`):
#   - every unit is compiled with C++ exceptions on (em++ leaves them off,
#     and every run ends by one) and with std::bit_cast supplied where the
#     C++ library lacks it (web_bit_cast.h);
#   - talvoran.js is the program for node, on the standard streams (the
#     tests, and scripts);
#   - talvoran.html is the page: the same program built for a browser as one
#     script (the code inside it, no other file), put into
#     console/platform/web/page.html by web_page.cmake.
# A key wait returns to the browser's event loop through Asyncify, which
# unwinds and rewinds the program's stack around talvoran_host_wait; JS
# exceptions, as wasm exceptions together with Asyncify crash this
# Emscripten's optimiser.
set(WEB_LAYER ${CMAKE_SOURCE_DIR}/console/platform/web)

# Emscripten's optimiser runs under node and needs Debian's node-acorn, which
# lies where only Debian's own node looks by itself: every link is told.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
endif()

add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web_bit_cast.h")
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
# The exhaustive checks run on every core, in threads of node's workers,
# which every unit must then be built for (build-web-threads/); the page
# never is, as a page opened from disk has no shared memory.
option(TALVORAN_WEB_THREADS "Build every unit for threads (the exhaustive checks under node)" OFF)
if(TALVORAN_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()

# What every program of the host (the page's and node's) links with.
set(WEB_PROGRAM_OPTIONS
  --js-library ${WEB_LAYER}/host.js
  -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=[\"talvoran_host_wait\"]" -sASYNCIFY_STACK_SIZE=65536
  -sFILESYSTEM=0)

# Links a program of app/main.cpp for the web layer, with these options.
function(web_program target)
  target_link_options(${target} PRIVATE ${WEB_PROGRAM_OPTIONS} ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WEB_LAYER}/host.js)
endfunction()

# The programs of the tests run under node; their own output goes through
# Emscripten's standard streams.
set(WEB_TEST_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1)

# run/talvoran starts talvoran.js under node, as a program by its name (the
# transcripts' and the examples' checks).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/run/talvoran
     CONTENT "#!/bin/sh\nexec node ${CMAKE_BINARY_DIR}/talvoran.js \"$@\"\n")
file(CHMOD ${CMAKE_BINARY_DIR}/run/talvoran
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
