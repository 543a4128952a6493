# SPDX-License-Identifier: MIT
# The paths by which tests start the built programs. Under a cross build they
# are small scripts that start each program in the emulator, since the
# system here cannot run the target's programs itself.
set(TALVORAN_PROGRAM $<TARGET_FILE:talvoran>)
set(NUMTEXT_PROGRAM ${CMAKE_BINARY_DIR}/numtext${CMAKE_EXECUTABLE_SUFFIX})
set(NUMTEXT_CASES_PROGRAM ${CMAKE_BINARY_DIR}/numtext_cases${CMAKE_EXECUTABLE_SUFFIX})
if(CMAKE_CROSSCOMPILING_EMULATOR)
  # Every program under qemu-user, the test programs too, finds its locales
  # in the build tree, compiled for the target (test_locales.cmake).
  if(NOT WIN32)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LOCPATH=${CMAKE_BINARY_DIR}/locale)
  endif()
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  foreach(program talvoran numtext numtext_cases)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/emulated/${program}
         CONTENT "#!/bin/sh\nexec ${emulator} ${CMAKE_BINARY_DIR}/${program}${CMAKE_EXECUTABLE_SUFFIX} \"$@\"\n")
    file(CHMOD ${CMAKE_BINARY_DIR}/emulated/${program}
         PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(TALVORAN_PROGRAM ${CMAKE_BINARY_DIR}/emulated/talvoran)
  set(NUMTEXT_PROGRAM ${CMAKE_BINARY_DIR}/emulated/numtext)
  set(NUMTEXT_CASES_PROGRAM ${CMAKE_BINARY_DIR}/emulated/numtext_cases)
endif()
