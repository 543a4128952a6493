# SPDX-License-Identifier: MIT
# The release's date, which the manual page carries: the day of
# SOURCE_DATE_EPOCH when it is set at configure time (as reproducible builds
# of distributions set it), else for a release the day the entry of its
# version in NEWS gives, and for a commit after a release the day of the
# commit (cmake/version.cmake). The newest dated entry of NEWS must be the
# version of project(), so that the version, NEWS and the manual page cannot
# disagree; the notes of a commit after it stand above it, under "Not yet
# released".
set(news ${CMAKE_SOURCE_DIR}/NEWS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${news})
file(STRINGS ${news} news_entries REGEX "^[^ ]+ \\([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\\)$")
list(LENGTH news_entries news_count)
if(news_count EQUAL 0)
  message(FATAL_ERROR "NEWS has no entry \"VERSION (YYYY-MM-DD)\"")
endif()
list(GET news_entries 0 newest)
string(REGEX REPLACE " .*" "" news_version "${newest}")
string(REGEX REPLACE ".*\\((.*)\\)" "\\1" news_date "${newest}")
if(NOT news_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest entry of NEWS is version ${news_version}, project() says "
    "${PROJECT_VERSION}: add the entry \"${PROJECT_VERSION} (YYYY-MM-DD)\" at the top of NEWS.")
endif()
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  string(TIMESTAMP TALVORAN_RELEASE_DATE "%Y-%m-%d" UTC)  # reads SOURCE_DATE_EPOCH
elseif(NOT TALVORAN_VERSION STREQUAL PROJECT_VERSION AND TALVORAN_VERSION_EPOCH)
  # string(TIMESTAMP) reads no other date than SOURCE_DATE_EPOCH's.
  set(ENV{SOURCE_DATE_EPOCH} ${TALVORAN_VERSION_EPOCH})
  string(TIMESTAMP TALVORAN_RELEASE_DATE "%Y-%m-%d" UTC)
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(TALVORAN_RELEASE_DATE ${news_date})
endif()
