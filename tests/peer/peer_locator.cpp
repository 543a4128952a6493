// SPDX-License-Identifier: MIT
// The peer of the scripted runs: the same conversions through the peer
// locator library, one call and one printf each. Reads standard input line
// by line and writes to standard output:
//   peer_locator L   lines "LAT LON" in DD.MM (west positive), the grid square
//   peer_locator G   lines of six-character grid squares, "LAT LON" in DD.MM
// Only the three functions below are used, declared here from their
// documented prototypes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
int longlat2locator(double longitude, double latitude, char* locator, int pair_count);
int locator2longlat(double* longitude, double* latitude, const char* locator);
void rig_set_debug(int level);  // 0: the library reports nothing
}

namespace {

double ddmm_to_degrees(double a) {
  double whole = std::floor(std::fabs(a));
  return std::copysign(whole + (std::fabs(a) - whole) / 0.6, a);
}

double degrees_to_ddmm(double d) {
  double whole = std::floor(std::fabs(d));
  return std::copysign(whole + std::floor((std::fabs(d) - whole) * 60) / 100, d);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "L") != 0 && std::strcmp(argv[1], "G") != 0)) {
    std::fprintf(stderr, "usage: peer_locator L|G < lines\n");
    return 2;
  }
  rig_set_debug(0);
  bool positions = argv[1][0] == 'L';
  char line[256];
  while (std::fgets(line, sizeof line, stdin)) {
    if (positions) {
      char* rest;
      double latitude = ddmm_to_degrees(std::strtod(line, &rest));
      double longitude = ddmm_to_degrees(std::strtod(rest, nullptr));
      char grid[16];
      // The library counts longitude east positive.
      if (longlat2locator(-longitude, latitude, grid, 3) != 0) return 1;
      std::printf("%s\n", grid);
    } else {
      line[std::strcspn(line, "\r\n")] = 0;
      double longitude, latitude;
      if (locator2longlat(&longitude, &latitude, line) != 0) return 1;
      std::printf("%.2f %.2f\n", degrees_to_ddmm(latitude), degrees_to_ddmm(-longitude));
    }
  }
  return 0;
}
