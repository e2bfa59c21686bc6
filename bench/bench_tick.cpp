// SPDX-License-Identifier: MIT
// The whole tick of the main window on the offscreen platform, alone and with the repaints it causes.
#include "alloccounter.h"
#include "tapplication.h"
#include "tickrig.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

TickRig::Mode modeOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? TickRig::Mode::Digital : TickRig::Mode::Analog;
}

void report(benchmark::State& state, std::uint64_t newsBefore, std::uint64_t mallocsBefore, int paintsBefore,
            const TickRig& rig)
{
    const auto perTick = benchmark::Counter::kAvgIterations;
    state.counters["new/tick"] = benchmark::Counter(double(AllocCounter::news() - newsBefore), perTick);
    state.counters["malloc/tick"] = benchmark::Counter(double(AllocCounter::mallocs() - mallocsBefore), perTick);
    state.counters["paints/tick"] = benchmark::Counter(double(rig.paints().total() - paintsBefore), perTick);
}

// Each iteration is one second later, so over a run every label and the dial change as often as
// they do on a desk: the time each tick, the beat every 86.4 s, the dial every 864 s.
void BM_Timer1Timer(benchmark::State& state)
{
    TickRig rig(modeOf(state), false);
    for (int i = 0; i < 3; ++i) {
        rig.tick(); // first texts, first sizes
    }
    const auto news = AllocCounter::news();
    const auto mallocs = AllocCounter::mallocs();
    const int paints = rig.paints().total();
    for (auto _ : state) {
        rig.tick();
    }
    report(state, news, mallocs, paints, rig);
}
BENCHMARK(BM_Timer1Timer)->ArgName("analog")->Arg(0)->Arg(1);

void BM_TickAndRepaint(benchmark::State& state)
{
    TickRig rig(modeOf(state), true);
    for (int i = 0; i < 3; ++i) {
        rig.tick();
        TickRig::flushPaints();
    }
    const auto news = AllocCounter::news();
    const auto mallocs = AllocCounter::mallocs();
    const int paints = rig.paints().total();
    for (auto _ : state) {
        rig.tick();
        TickRig::flushPaints();
    }
    report(state, news, mallocs, paints, rig);
}
BENCHMARK(BM_TickAndRepaint)->ArgName("analog")->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    PrepareRigEnvironment();
    QApplication app(argc, argv);
    TApplication application;
    PrepareRigApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
