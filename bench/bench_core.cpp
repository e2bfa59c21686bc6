// SPDX-License-Identifier: MIT
// The per-second text work of the clock without any Qt: Internet Time and the two time texts.
#include "alloccounter.h"
#include "clock.h"
#include "formats.h"
#include "internettime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// One hour of consecutive seconds from a time that crosses a BMT day boundary with offset +1, so
// the day correction is taken too. Small enough to stay in cache: the figures are the code's.
std::vector<LocalDateTime> anHour()
{
    std::vector<LocalDateTime> times;
    for (int s = 0; s < 3600; ++s) {
        LocalDateTime t { 2026, 12, 15, 22, 30, 0, 5 };
        t.minute += s / 60;
        t.hour += t.minute / 60;
        t.minute %= 60;
        t.second = s % 60;
        times.push_back(t);
    }
    return times;
}

// Allocations per iteration as a column of the report, so "nothing on the heap" is a number to read.
void countAllocations(benchmark::State& state, std::uint64_t newsBefore, std::uint64_t mallocsBefore)
{
    state.counters["new/op"]
        = benchmark::Counter(double(AllocCounter::news() - newsBefore), benchmark::Counter::kAvgIterations);
    state.counters["malloc/op"]
        = benchmark::Counter(double(AllocCounter::mallocs() - mallocsBefore), benchmark::Counter::kAvgIterations);
}

void BM_ComputeInternetTime(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (const LocalDateTime& t : anHour()) {
        texts.push_back(Format24HourTime(t));
    }
    const auto offset = static_cast<std::int32_t>(state.range(0));
    std::size_t i = 0;
    const auto news = AllocCounter::news();
    const auto mallocs = AllocCounter::mallocs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeInternetTime(texts[i], offset));
        i = i + 1 == texts.size() ? 0 : i + 1;
    }
    countAllocations(state, news, mallocs);
}
BENCHMARK(BM_ComputeInternetTime)->ArgName("bmtOffset")->Arg(0)->Arg(1);

// Both texts of a tick: the label's own format and the fixed 24-hour one the computation reads.
void BM_FormatTimes(benchmark::State& state)
{
    const std::vector<LocalDateTime> times = anHour();
    LongTimeFormat format;
    if (state.range(0) == 12) {
        format.marker = LongTimeFormat::Marker::Trailing;
        format.hourLeadingZero = false;
    }
    std::size_t i = 0;
    const auto news = AllocCounter::news();
    const auto mallocs = AllocCounter::mallocs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatLongTime(format, times[i]));
        benchmark::DoNotOptimize(Format24HourTime(times[i]));
        i = i + 1 == times.size() ? 0 : i + 1;
    }
    countAllocations(state, news, mallocs);
}
BENCHMARK(BM_FormatTimes)->ArgName("hourClock")->Arg(24)->Arg(12);

} // namespace

BENCHMARK_MAIN();
