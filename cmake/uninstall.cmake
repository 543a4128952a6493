# SPDX-License-Identifier: MIT
# Removes what `cmake --install` puts in place, under the same prefix and
# below the same DESTDIR (from the environment), and nothing else: the build
# is installed once more into a stage in the build folder, and each file
# found there is removed from its place below DESTDIR. Then the folders that
# are the project's own (OWN_DIRS) go, where they are left empty.
#   DESTDIR=... cmake -DBUILD_DIR=build -DOWN_DIRS="a;b" -P uninstall.cmake
set(stage ${BUILD_DIR}/uninstall-stage)
set(manifest ${BUILD_DIR}/install_manifest.txt)
file(REMOVE_RECURSE ${stage})
# The stage's install writes its own manifest; the last real install's stays.
if(EXISTS ${manifest})
  file(RENAME ${manifest} ${manifest}.kept)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD_DIR}
                OUTPUT_QUIET RESULT_VARIABLE staged)
file(REMOVE ${manifest})
if(EXISTS ${manifest}.kept)
  file(RENAME ${manifest}.kept ${manifest})
endif()
if(NOT staged EQUAL 0)
  file(REMOVE_RECURSE ${stage})
  message(FATAL_ERROR "uninstall: cannot tell what the install puts in place")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
file(REMOVE_RECURSE ${stage})
foreach(path ${installed})
  set(target "$ENV{DESTDIR}/${path}")
  if(EXISTS "${target}" OR IS_SYMLINK "${target}")
    message(STATUS "Removing: ${target}")
    file(REMOVE "${target}")
  else()
    message(STATUS "Not installed: ${target}")
  endif()
endforeach()
foreach(dir ${OWN_DIRS})
  set(target "$ENV{DESTDIR}${dir}")
  file(GLOB left "${target}/*")
  if(IS_DIRECTORY "${target}" AND NOT left)
    message(STATUS "Removing: ${target}")
    file(REMOVE_RECURSE "${target}")
  endif()
endforeach()
