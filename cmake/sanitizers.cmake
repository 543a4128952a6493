# SPDX-License-Identifier: MIT
# TALVORAN_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; undefined behaviour aborts the process, so a
# test that meets it fails.
option(TALVORAN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(TALVORAN_SANITIZE)
  set(TALVORAN_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${TALVORAN_SANITIZE_FLAGS})
  add_link_options(${TALVORAN_SANITIZE_FLAGS})
endif()
