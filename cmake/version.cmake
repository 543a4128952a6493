# SPDX-License-Identifier: MIT
# The version of these sources, as tools/describe-version tells it:
# TALVORAN_VERSION is project()'s version for a release, VERSION-N-gHASH for
# a commit after it; TALVORAN_VERSION_EPOCH the commit's date (seconds since
# 1970, empty when unknown). --version, the manual page and the Windows zip
# show it. Worked out at configure time, again whenever git's HEAD moves (its
# log of HEAD is a configure dependency) or the tarball's .tarball-version
# changes. ${CMAKE_BINARY_DIR}/version holds the three lines for the release
# scripts (packaging/build-windows-zip).
find_program(TALVORAN_SH sh)
set(TALVORAN_VERSION ${PROJECT_VERSION})
set(TALVORAN_VERSION_EPOCH "")
set(described "${PROJECT_VERSION}\n\n\n")
if(TALVORAN_SH)
  execute_process(COMMAND ${TALVORAN_SH} ${CMAKE_SOURCE_DIR}/tools/describe-version ${PROJECT_VERSION}
    OUTPUT_VARIABLE described_now RESULT_VARIABLE described_status)
  if(described_status EQUAL 0)
    set(described "${described_now}")
  else()
    message(WARNING "tools/describe-version failed: the version is project()'s, ${PROJECT_VERSION}")
  endif()
endif()
string(REPLACE "\n" ";" described_lines "${described};;")
list(GET described_lines 0 TALVORAN_VERSION)
list(GET described_lines 1 TALVORAN_VERSION_EPOCH)
file(WRITE ${CMAKE_BINARY_DIR}/version "${described}")
if(NOT TALVORAN_VERSION MATCHES "^${PROJECT_VERSION}(-[0-9]+)?(-g[0-9a-f]+)?$")
  message(FATAL_ERROR "The sources say version ${TALVORAN_VERSION} (.tarball-version), project() "
    "${PROJECT_VERSION}.")
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/.tarball-version)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/.tarball-version)
else()
  find_program(TALVORAN_GIT git)
  if(TALVORAN_GIT)
    execute_process(COMMAND ${TALVORAN_GIT} rev-parse --git-path logs/HEAD
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE head_log_status ERROR_QUIET)
    if(head_log_status EQUAL 0)
      get_filename_component(head_log ${head_log} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
      if(EXISTS ${head_log})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
      endif()
    endif()
  endif()
endif()
