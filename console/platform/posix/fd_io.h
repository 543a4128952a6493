// SPDX-License-Identifier: MIT
// Reading and writing file descriptors through signals and short transfers.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace talvoran {

// Writes all the bytes, retrying after signals and short writes, and
// waiting while a non-blocking descriptor is full. False, with errno set,
// when the descriptor refuses them (a closed pipe, a full disk, a hung-up
// terminal).
bool write_all(int fd, std::string_view bytes);
// write_all as a writer of standard output's sink: 0, or errno.
inline int write_or_error(int fd, std::string_view bytes) {
  return write_all(fd, bytes) ? 0 : errno;
}

// write_all at a place of the file, leaving its offset as it is.
bool write_all_at(int fd, std::string_view bytes, off_t offset);

// One read, retried after signals: the bytes read, 0 at end of file, -1 on
// an error (EAGAIN included).
ssize_t read_some(int fd, char* buffer, std::size_t size);

// An offset to give back in the file of fd, no further than its end as it
// is now: a file cut short while the run read it is not given an offset
// past its end, which would leave a gap before what a writer appends next.
// Only calls that a signal handler may make.
off_t offset_within_file(int fd, off_t offset);

}  // namespace talvoran
