# SPDX-License-Identifier: MIT
# Tests of what surrounds the program: the manual page passes man's warnings,
# the examples of the README and of the manual page print what they show, an
# install into a temporary DESTDIR gives the expected files and a program that
# runs, a build without the tests looks for none of the test libraries, the
# package step steps aside where it cannot help, the program is hardened, a
# user's flags come last, the version and date of the release agree, the
# sources hold nothing built and name no real host, the release tarball
# is made again from its own files, and the exhaustive checks' runner in
# shares adds up and fails as it should.
set(PACKAGE_TESTS ${CMAKE_SOURCE_DIR}/tests/package)
# The examples run the program by its name; a cross build's program runs
# through the emulator's wrapper (emulated-programs.cmake).
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(EXAMPLES_BINDIR ${CMAKE_BINARY_DIR}/emulated)
else()
  set(EXAMPLES_BINDIR $<TARGET_FILE_DIR:talvoran>)
endif()

add_test(NAME manual_page_lint COMMAND sh ${PACKAGE_TESTS}/lint_manual.sh ${CMAKE_BINARY_DIR}/talvoran.1)
add_test(NAME manual_page_examples
  COMMAND sh ${PACKAGE_TESTS}/check_examples.sh manual ${CMAKE_BINARY_DIR}/talvoran.1
    ${EXAMPLES_BINDIR})
add_test(NAME readme_examples
  COMMAND sh ${PACKAGE_TESTS}/check_examples.sh markdown ${CMAKE_SOURCE_DIR}/README.md
    ${EXAMPLES_BINDIR})
# The installed program of a cross build cannot run here; the native build
# checks the install.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME install
    COMMAND sh ${PACKAGE_TESTS}/check_install.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
      ${TALVORAN_VERSION})
endif()
# A cross build's toolchain file, as CMake found it: from the build folder,
# else from the source folder.
set(TOOLCHAIN_FILE "")
if(CMAKE_TOOLCHAIN_FILE)
  get_filename_component(TOOLCHAIN_FILE ${CMAKE_TOOLCHAIN_FILE} ABSOLUTE BASE_DIR ${CMAKE_BINARY_DIR})
  if(NOT EXISTS ${TOOLCHAIN_FILE})
    get_filename_component(TOOLCHAIN_FILE ${CMAKE_TOOLCHAIN_FILE} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  endif()
endif()
# The processors' toolchain file is told which (cross-linux-gnu.cmake).
set(TOOLCHAIN_ARGUMENTS "")
if(TOOLCHAIN_FILE AND TALVORAN_PROCESSOR)
  set(TOOLCHAIN_ARGUMENTS -DTALVORAN_PROCESSOR=${TALVORAN_PROCESSOR})
endif()
add_test(NAME build_without_tests
  COMMAND sh ${PACKAGE_TESTS}/build_without_tests.sh ${CMAKE_COMMAND} ${CMAKE_SOURCE_DIR}
    ${CMAKE_CXX_COMPILER} ${TOOLCHAIN_FILE} ${TOOLCHAIN_ARGUMENTS})
add_test(NAME package_step
  COMMAND sh ${PACKAGE_TESTS}/ensure_packages_test.sh ${CMAKE_SOURCE_DIR}/tools/ensure-packages)
add_test(NAME make_help COMMAND sh ${PACKAGE_TESTS}/check_make_help.sh ${CMAKE_SOURCE_DIR})
add_test(NAME layers COMMAND sh ${PACKAGE_TESTS}/check_layers.sh ${CMAKE_SOURCE_DIR})
add_test(NAME shares COMMAND sh ${PACKAGE_TESTS}/check_shares.sh ${CMAKE_SOURCE_DIR})
# The sources' own list (git's, or an unpacked tarball's MANIFEST) is read;
# a copy of the sources with neither skips them.
add_test(NAME source_files COMMAND sh ${PACKAGE_TESTS}/check_source_files.sh ${CMAKE_SOURCE_DIR})
add_test(NAME tarball COMMAND sh ${PACKAGE_TESTS}/check_tarball.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(source_files tarball PROPERTIES SKIP_RETURN_CODE 77)
# The hardening read off the program, an ELF one's: a Windows build's is
# not checked. No fortified calls are expected under the sanitizers or in an
# unoptimised build.
if(NOT WIN32)
  set(FORTIFY_EXPECTED ON)
  if(TALVORAN_SANITIZE OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(FORTIFY_EXPECTED OFF)
  endif()
  add_test(NAME hardening
    COMMAND sh ${PACKAGE_TESTS}/check_hardening.sh $<TARGET_FILE:talvoran> ${CMAKE_BINARY_DIR}
      ${FORTIFY_EXPECTED} ${CMAKE_SYSTEM_PROCESSOR} ${CMAKE_CXX_COMPILER})
  add_test(NAME user_flags
    COMMAND sh ${PACKAGE_TESTS}/check_user_flags.sh ${CMAKE_COMMAND} ${CMAKE_SOURCE_DIR}
      ${CMAKE_CXX_COMPILER})
endif()
add_test(NAME release
  COMMAND sh ${PACKAGE_TESTS}/check_release.sh ${PROJECT_VERSION} ${TALVORAN_VERSION}
    ${CMAKE_SOURCE_DIR}/NEWS ${CMAKE_SOURCE_DIR}/LICENSE ${EXAMPLES_BINDIR}/talvoran
    ${CMAKE_BINARY_DIR}/talvoran.1 "epoch=$ENV{SOURCE_DATE_EPOCH}" "commit=${TALVORAN_VERSION_EPOCH}")

# A Windows build: its programs load only Windows' DLLs, and since the
# end-to-end tests cannot start them, scripts run every transcript and the
# failures of the redirected streams; its release zip is reproducible.
if(WIN32)
  add_test(NAME windows_dlls
    COMMAND sh ${PACKAGE_TESTS}/check_windows_dlls.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:talvoran>)
  add_test(NAME transcripts
    COMMAND sh ${PACKAGE_TESTS}/check_transcripts.sh ${TALVORAN_PROGRAM} ${CMAKE_SOURCE_DIR}/tests/data)
  add_test(NAME failing_streams
    COMMAND sh ${PACKAGE_TESTS}/check_windows_streams.sh ${TALVORAN_PROGRAM})
  # The release zip, made twice from two builds of the program.
  if(TOOLCHAIN_FILE AND CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME windows_zip
      COMMAND sh ${PACKAGE_TESTS}/check_windows_zip.sh ${CMAKE_COMMAND} ${CMAKE_SOURCE_DIR}
        ${TOOLCHAIN_FILE} ${TALVORAN_PROGRAM} ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
endif()
