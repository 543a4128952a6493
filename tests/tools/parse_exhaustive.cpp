// SPDX-License-Identifier: MIT
// Compares read_number with its steps taken one by one
// (read_number_by_steps) on every short typed number, on all cores:
//  - every text of one to eight digits with at most one point, bare and
//    with a minus sign;
//  - every N from 1 to 10^8 - 1 with every exponent from -46 to 39
//    ("12345678e-12"), which is each value the quick reading of a short
//    mantissa can take.
// Prints the counts of mismatches, the first few of them, and how close to
// a half-way point between two singles the quick reading's product came
// where a rounding of it would have read wrong: the least margin that is
// exact.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "arithmetic/decimal_fast_path.h"
#include "arithmetic/number_reading.h"
#include "tests/support/number_text_steps.h"
#include "tests/support/parse_outcome.h"

namespace {

using Outcome = talvoran::testing::ParseOutcome;
using talvoran::testing::parse_outcome;

struct Totals {
  std::uint64_t compared = 0;
  std::uint64_t mismatches = 0;
  // The greatest distance from a half-way point, in units of the double
  // product's last bit, at which rounding the product gave another single
  // than the steps; -1 when it never did.
  std::int64_t worst_wrong_distance = -1;
  std::uint64_t worst_mantissa = 0;
  int worst_power = 0;
};

std::mutex report;  // the lines shown and the totals
int shown = 0;

// Compares the two readings of text; returns the steps'.
Outcome compare(std::string_view text, Totals& totals) {
  ++totals.compared;
  Outcome quick = parse_outcome(talvoran::read_number(text, 0));
  Outcome steps = parse_outcome(talvoran::testing::read_number_by_steps(text, 0));
  if (quick == steps) return steps;
  ++totals.mismatches;
  std::lock_guard lock(report);
  if (shown++ < 10) {
    std::printf("\"%.*s\": %08X end %zu error %d, by the steps %08X end %zu error %d\n",
                static_cast<int>(text.size()), text.data(), quick.bits, quick.end, quick.error,
                steps.bits, steps.end, steps.error);
  }
  return steps;
}

// Runs work(from, to, totals) over [0, count) in chunks on every core. No
// 64-bit atomic: 32-bit processors have none without libatomic, and count
// is at most 10^8, far from a wrap.
Totals on_all_cores(std::uint32_t count, std::uint32_t chunk,
                    const std::function<void(std::uint64_t, std::uint64_t, Totals&)>& work) {
  std::atomic<std::uint32_t> next{0};
  Totals all;
  auto run = [&] {
    Totals local;
    for (;;) {
      std::uint32_t from = next.fetch_add(chunk);
      if (from >= count) break;
      work(from, std::min(from + chunk, count), local);
    }
    std::lock_guard lock(report);
    all.compared += local.compared;
    all.mismatches += local.mismatches;
    if (local.worst_wrong_distance > all.worst_wrong_distance) {
      all.worst_wrong_distance = local.worst_wrong_distance;
      all.worst_mantissa = local.worst_mantissa;
      all.worst_power = local.worst_power;
    }
  };
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < cores; ++i) threads.emplace_back(run);
  for (auto& t : threads) t.join();
  return all;
}

// Writes n's decimal digits, `width` of them with leading zeros, at out.
void write_digits(std::uint64_t n, int width, char* out) {
  for (int i = width - 1; i >= 0; --i, n /= 10) out[i] = static_cast<char>('0' + n % 10);
}

std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Every text of `length` characters, both signs: `length` digits, or one
// fewer with a point in each place.
Totals short_texts(int length, bool with_point) {
  int digit_count = length - with_point;
  return on_all_cores(
      static_cast<std::uint32_t>(power_of_ten(digit_count)), 1 << 16,
      [length, digit_count, with_point](std::uint64_t from, std::uint64_t to, Totals& t) {
        char text[16];
        text[0] = '-';
        auto both_signs = [&] {
          for (int sign = 0; sign < 2; ++sign)
            compare(std::string_view(text + 1 - sign, static_cast<std::size_t>(length + sign)), t);
        };
        for (std::uint64_t k = from; k < to; ++k) {
          if (!with_point) {
            write_digits(k, length, text + 1);
            both_signs();
            continue;
          }
          for (int before = 0; before <= digit_count; ++before) {
            std::uint64_t split = power_of_ten(digit_count - before);
            write_digits(k / split, before, text + 1);
            text[1 + before] = '.';
            write_digits(k % split, digit_count - before, text + 2 + before);
            both_signs();
          }
        }
      });
}

// The double product the short reading rounds, and how far it lies from the
// nearest half-way point between two singles, in units of its last bit.
std::int64_t distance_from_half_way(std::uint64_t mantissa, int n) {
  constexpr int kBelowSingle = 52 - 23;
  constexpr std::uint64_t kBelowMask = (std::uint64_t{1} << kBelowSingle) - 1;
  constexpr std::int64_t kHalf = std::int64_t{1} << (kBelowSingle - 1);
  double power =
      talvoran::kDoublePowersOfTen[static_cast<std::size_t>(n - talvoran::kShortLeastPower)];
  std::uint64_t bits = std::bit_cast<std::uint64_t>(static_cast<double>(mantissa) * power);
  std::int64_t below = static_cast<std::int64_t>(bits & kBelowMask);
  return below > kHalf ? below - kHalf : kHalf - below;
}

// Every N from 1 to 10^8 - 1 with every exponent around the short table's.
Totals with_exponents() {
  constexpr int kLeast = talvoran::kShortLeastPower - 1;
  constexpr int kGreatest = talvoran::kShortGreatestPower + 1;
  return on_all_cores(100000000, 1 << 14, [](std::uint64_t from, std::uint64_t to, Totals& t) {
    char text[32];
    for (std::uint64_t n = std::max<std::uint64_t>(from, 1); n < to; ++n) {
      int width = 1;
      for (std::uint64_t p = 10; p <= n; p *= 10) ++width;
      write_digits(n, width, text);
      text[width] = 'e';
      for (int e = kLeast; e <= kGreatest; ++e) {
        int size = width + 1;
        int magnitude = e < 0 ? -e : e;
        if (e < 0) text[size++] = '-';
        if (magnitude >= 10) text[size++] = static_cast<char>('0' + magnitude / 10);
        text[size++] = static_cast<char>('0' + magnitude % 10);
        std::string_view view(text, static_cast<std::size_t>(size));
        Outcome steps = compare(view, t);
        if (e < talvoran::kShortLeastPower || e > talvoran::kShortGreatestPower) continue;
        if (steps.error != 0) continue;
        // Where plain rounding of the product disagrees with the steps, how
        // close to a half-way point it was.
        double power =
            talvoran::kDoublePowersOfTen[static_cast<std::size_t>(e - talvoran::kShortLeastPower)];
        float rounded = static_cast<float>(static_cast<double>(n) * power);
        if (std::bit_cast<std::uint32_t>(rounded) == steps.bits) continue;
        std::int64_t distance = distance_from_half_way(n, e);
        if (distance > t.worst_wrong_distance) {
          t.worst_wrong_distance = distance;
          t.worst_mantissa = n;
          t.worst_power = e;
        }
      }
    }
  });
}

}  // namespace

int main() {
  std::uint64_t mismatches = 0;
  for (int length = 1; length <= 8; ++length) {
    for (bool with_point : {false, true}) {
      Totals t = short_texts(length, with_point);
      std::printf("%llu texts of %d characters%s compared with the steps', %llu mismatches\n",
                  static_cast<unsigned long long>(t.compared), length,
                  with_point ? " with a point" : "", static_cast<unsigned long long>(t.mismatches));
      mismatches += t.mismatches;
    }
  }
  Totals t = with_exponents();
  std::printf("%llu numbers with exponents compared with the steps', %llu mismatches\n",
              static_cast<unsigned long long>(t.compared),
              static_cast<unsigned long long>(t.mismatches));
  mismatches += t.mismatches;
  // A margin M leaves to the steps every product at most M units from a
  // half-way point, so the least exact one is the worst distance found.
  if (t.worst_wrong_distance < 0) {
    std::printf("rounding the short product never differs from the steps\n");
  } else {
    std::printf(
        "rounding the short product differs from the steps at most %lld units from a half-way "
        "point (%llue%d): the least exact margin is %lld, the reading's %llu\n",
        static_cast<long long>(t.worst_wrong_distance),
        static_cast<unsigned long long>(t.worst_mantissa), t.worst_power,
        static_cast<long long>(t.worst_wrong_distance),
        static_cast<unsigned long long>(talvoran::kShortMargin));
    if (static_cast<std::uint64_t>(t.worst_wrong_distance) > talvoran::kShortMargin) ++mismatches;
  }
  return mismatches == 0 ? 0 : 1;
}
