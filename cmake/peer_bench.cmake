# SPDX-License-Identifier: MIT
# The peer benchmark (make bench-peer): the whole program beside the peer
# locator library on the same generated conversions. Built only when asked,
# and only where the library is installed (tools/ensure-packages peer); the
# program and the tests never link to it. The benchmark starts programs on
# a POSIX system; a build for another looks no further.
if(UNIX AND PKG_CONFIG_FOUND)
  pkg_check_modules(HAMLIB QUIET IMPORTED_TARGET hamlib)
endif()
if(HAMLIB_FOUND)
  add_executable(peer_locator EXCLUDE_FROM_ALL tests/peer/peer_locator.cpp)
  target_link_libraries(peer_locator PRIVATE PkgConfig::HAMLIB)
  add_executable(peer_bench EXCLUDE_FROM_ALL tests/peer/peer_bench.cpp)
  target_compile_definitions(peer_bench PRIVATE
    TALVORAN_BINARY="$<TARGET_FILE:talvoran>"
    PEER_BINARY="$<TARGET_FILE:peer_locator>")
  add_dependencies(peer_bench talvoran peer_locator)
endif()
