// SPDX-License-Identifier: MIT
// The number text against the standard library's conversions on the same
// inputs: DD.MM answers (at most three integer digits and two decimals) and
// Numbers spread over the whole single range. The *_vs_* benchmarks time both
// sides on each batch and report the ratio (ours over the library's). The
// context line "extended" names the type the number text computes in; the
// BM_extended_* benchmarks time single operations of each type built.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "arithmetic/extended.h"
#include "console/number_text.h"

namespace {

constexpr int kInputs = 4096;

std::vector<float> ddmm_values() {
  std::mt19937 random(1);
  std::uniform_int_distribution<int> degrees(-180, 180);
  std::uniform_int_distribution<int> minutes(0, 59);
  std::vector<float> values;
  for (int i = 0; i < kInputs; ++i) {
    std::string text = std::to_string(degrees(random)) + "." + std::to_string(minutes(random));
    float value;
    std::from_chars(text.data(), text.data() + text.size(), value);
    values.push_back(value);
  }
  return values;
}

std::vector<float> spread_values() {
  std::mt19937 random(2);
  std::uniform_int_distribution<std::uint32_t> bits(0, 0xFFFFFFFF);
  std::vector<float> values;
  while (values.size() < kInputs) {
    std::uint32_t b = bits(random);
    if ((b & 0x7F800000) != 0x7F800000) values.push_back(std::bit_cast<float>(b));
  }
  return values;
}

const std::vector<float>& inputs(int set) {
  static const std::vector<float> ddmm = ddmm_values();
  static const std::vector<float> spread = spread_values();
  return set == 0 ? ddmm : spread;
}

// The display texts of the inputs without the sign blank, which both readers
// then take whole.
const std::vector<std::string>& texts(int set) {
  static const auto make = [](int s) {
    std::vector<std::string> result;
    for (float x : inputs(s)) {
      std::string text = talvoran::format_number(x);
      result.push_back(text[0] == ' ' ? text.substr(1) : text);
    }
    return result;
  };
  static const std::vector<std::string> ddmm = make(0);
  static const std::vector<std::string> spread = make(1);
  return set == 0 ? ddmm : spread;
}

void label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "ddmm" : "spread");
}

// Written in place, as print_number does and as to_chars does.
void format_number_all(const std::vector<float>& values) {
  char buffer[talvoran::kNumberTextRoom];
  for (float x : values) {
    benchmark::DoNotOptimize(talvoran::write_number_text(x, buffer));
    benchmark::DoNotOptimize(buffer);
  }
}

void to_chars_all(const std::vector<float>& values) {
  char buffer[32];
  for (float x : values) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 7);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(buffer);
  }
}

void parse_number_all(const std::vector<std::string>& all) {
  for (const std::string& text : all) benchmark::DoNotOptimize(talvoran::parse_number(text, 0));
}

void from_chars_all(const std::vector<std::string>& all) {
  for (const std::string& text : all) {
    float value;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(value);
  }
}

void BM_format_number(benchmark::State& state) {
  const auto& values = inputs(static_cast<int>(state.range(0)));
  for (auto _ : state) format_number_all(values);
  state.SetItemsProcessed(state.iterations() * kInputs);
  label(state);
}

void BM_to_chars(benchmark::State& state) {
  const auto& values = inputs(static_cast<int>(state.range(0)));
  for (auto _ : state) to_chars_all(values);
  state.SetItemsProcessed(state.iterations() * kInputs);
  label(state);
}

void BM_parse_number(benchmark::State& state) {
  const auto& all = texts(static_cast<int>(state.range(0)));
  for (auto _ : state) parse_number_all(all);
  state.SetItemsProcessed(state.iterations() * kInputs);
  label(state);
}

void BM_from_chars(benchmark::State& state) {
  const auto& all = texts(static_cast<int>(state.range(0)));
  for (auto _ : state) from_chars_all(all);
  state.SetItemsProcessed(state.iterations() * kInputs);
  label(state);
}

// Times ours and theirs on alternate batches, so that both see the same
// machine state, and reports nanoseconds per conversion and the ratio.
template <typename Ours, typename Theirs>
void compare(benchmark::State& state, Ours ours, Theirs theirs) {
  using Clock = std::chrono::steady_clock;
  Clock::duration ours_time{}, theirs_time{};
  for (auto _ : state) {
    auto start = Clock::now();
    ours();
    auto middle = Clock::now();
    theirs();
    auto end = Clock::now();
    ours_time += middle - start;
    theirs_time += end - middle;
  }
  double conversions = static_cast<double>(state.iterations()) * kInputs;
  double ours_ns = std::chrono::duration<double, std::nano>(ours_time).count() / conversions;
  double theirs_ns = std::chrono::duration<double, std::nano>(theirs_time).count() / conversions;
  state.counters["ours_ns"] = ours_ns;
  state.counters["std_ns"] = theirs_ns;
  state.counters["ratio"] = ours_ns / theirs_ns;
  label(state);
}

void BM_format_vs_to_chars(benchmark::State& state) {
  const auto& values = inputs(static_cast<int>(state.range(0)));
  compare(
      state, [&] { format_number_all(values); }, [&] { to_chars_all(values); });
}

void BM_parse_vs_from_chars(benchmark::State& state) {
  const auto& all = texts(static_cast<int>(state.range(0)));
  compare(
      state, [&] { parse_number_all(all); }, [&] { from_chars_all(all); });
}

// Operations on the values of DD.MM answers and their products, in type T.
template <typename T, typename Operation>
void extended_operation(benchmark::State& state, Operation operation) {
  std::vector<T> values;
  for (float x : inputs(0)) values.push_back(T(x == 0 ? 1.0f : x));
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
      benchmark::DoNotOptimize(operation(values[i], values[i + 1]));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size() - 1));
}

template <typename T>
void BM_extended_add(benchmark::State& state) {
  extended_operation<T>(state, [](T a, T b) { return a + b; });
}
template <typename T>
void BM_extended_multiply(benchmark::State& state) {
  extended_operation<T>(state, [](T a, T b) { return a * b; });
}
template <typename T>
void BM_extended_divide(benchmark::State& state) {
  extended_operation<T>(state, [](T a, T b) { return a / b; });
}
template <typename T>
void BM_extended_floor_and_store(benchmark::State& state) {
  extended_operation<T>(state, [](T a, T) { return floor(a).to_single(); });
}

#if defined(TALVORAN_HAS_NATIVE_EXTENDED)
BENCHMARK_TEMPLATE(BM_extended_add, talvoran::NativeExtended);
BENCHMARK_TEMPLATE(BM_extended_multiply, talvoran::NativeExtended);
BENCHMARK_TEMPLATE(BM_extended_divide, talvoran::NativeExtended);
BENCHMARK_TEMPLATE(BM_extended_floor_and_store, talvoran::NativeExtended);
#endif
BENCHMARK_TEMPLATE(BM_extended_add, talvoran::SoftExtended);
BENCHMARK_TEMPLATE(BM_extended_multiply, talvoran::SoftExtended);
BENCHMARK_TEMPLATE(BM_extended_divide, talvoran::SoftExtended);
BENCHMARK_TEMPLATE(BM_extended_floor_and_store, talvoran::SoftExtended);

const bool kContextAdded = (benchmark::AddCustomContext("extended", talvoran::kExtendedKind), true);

BENCHMARK(BM_format_number)->Arg(0)->Arg(1);
BENCHMARK(BM_to_chars)->Arg(0)->Arg(1);
BENCHMARK(BM_parse_number)->Arg(0)->Arg(1);
BENCHMARK(BM_from_chars)->Arg(0)->Arg(1);
// The ratios vary with what else the machine is doing: seven runs each,
// and their median.
BENCHMARK(BM_format_vs_to_chars)->Arg(0)->Arg(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_parse_vs_from_chars)->Arg(0)->Arg(1)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
