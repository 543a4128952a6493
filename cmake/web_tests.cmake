# SPDX-License-Identifier: MIT
# The exhaustive checks of the number text built for node, in threads
# (TALVORAN_WEB_THREADS): the main program runs in a worker of its own, so
# that it may wait for the others, which start as they are asked for.
if(NOT TALVORAN_WEB_THREADS)
  return()
endif()
foreach(tool format_exhaustive parse_exhaustive)
  add_executable(${tool} tests/tools/${tool}.cpp)
  target_include_directories(${tool} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${tool} PRIVATE talvoran_console)
  target_link_options(${tool} PRIVATE ${WEB_TEST_LINK_OPTIONS} -sPROXY_TO_PTHREAD=1
    -sINITIAL_MEMORY=268435456)
endforeach()
