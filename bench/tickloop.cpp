// SPDX-License-Identifier: MIT
// Ticks the main window a given number of simulated seconds on the offscreen platform and reports,
// as key=value lines, the heap allocations per tick, the paint events per widget per minute, and
// every paint that no change asked for. Under callgrind, --toggle-collect=TavrinMeasuredTick counts
// the instructions of the measured ticks only, warm-up excluded.
//
//   tavrin_tickloop [--ticks N] [--warmup N] [--analog] [--paint]
#include "alloccounter.h"
#include "qtpeer.h"
#include "tapplication.h"
#include "tgauge.h"
#include "tickrig.h"
#include "tlabel.h"
#include "tshape.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" __attribute__((noinline)) void TavrinMeasuredTick(TickRig& rig, bool paint)
{
    AllocCounter::setTracing(true);
    rig.tick();
    if (paint) {
        TickRig::flushPaints();
    }
    AllocCounter::setTracing(false);
}

namespace {

struct Options
{
    int ticks = 3600;
    int warmup = 60;
    bool analog = false;
    bool paint = false;
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--ticks") && i + 1 < argc) {
            options.ticks = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--warmup") && i + 1 < argc) {
            options.warmup = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--analog")) {
            options.analog = true;
        } else if (!std::strcmp(argv[i], "--paint")) {
            options.paint = true;
        } else {
            std::fprintf(stderr, "usage: %s [--ticks N] [--warmup N] [--analog] [--paint]\n", argv[0]);
            std::exit(2);
        }
    }
    if (options.ticks < 1) {
        options.ticks = 1;
    }
    return options;
}

// What a tick may change, taken before and after it: a widget is entitled to a repaint only when
// its own state changed (and the window's background only under a child that did).
struct Shown
{
    QString label1, label2, label3;
    QRect geometry1, geometry2, geometry3;
    int percent = 0;
    bool bell = false;

    static Shown of(const TForm1& form)
    {
        const auto label = [](const TLabel* l) { return static_cast<const QLabel*>(QtWidget(l)); };
        return { label(form.Label1)->text(),     label(form.Label2)->text(),        label(form.Label3)->text(),
                 label(form.Label1)->geometry(), label(form.Label2)->geometry(),    label(form.Label3)->geometry(),
                 form.Gauge1->Percent(),         QtWidget(form.Shape1)->isVisible() };
    }
};

QByteArray nameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QByteArray(widget->metaObject()->className())
                                          : widget->objectName().toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    PrepareRigEnvironment();
    QApplication app(argc, argv);
    TApplication application;
    PrepareRigApplication();

    TickRig rig(options.analog ? TickRig::Mode::Analog : TickRig::Mode::Digital, options.paint);
    TForm1& form = rig.form();
    for (int i = 0; i < options.warmup; ++i) {
        rig.tick();
        TickRig::flushPaints();
    }

    const auto& table = rig.paints().table();
    std::vector<int> start(table.size());
    for (std::size_t w = 0; w < table.size(); ++w) {
        start[w] = table[w].second;
    }
    std::vector<int> before(table.size());
    std::vector<int> unexpected(table.size(), 0);
    const auto news = AllocCounter::news();
    const auto mallocs = AllocCounter::mallocs();
    const int paintsBefore = rig.paints().total();
    std::uint64_t bookkeepingNews = 0;
    std::uint64_t bookkeepingMallocs = 0;
    for (int i = 0; i < options.ticks; ++i) {
        const auto n0 = AllocCounter::news();
        const auto m0 = AllocCounter::mallocs();
        const Shown was = Shown::of(form);
        for (std::size_t w = 0; w < table.size(); ++w) {
            before[w] = table[w].second;
        }
        bookkeepingNews += AllocCounter::news() - n0;
        bookkeepingMallocs += AllocCounter::mallocs() - m0;

        TavrinMeasuredTick(rig, options.paint);

        const auto n1 = AllocCounter::news();
        const auto m1 = AllocCounter::mallocs();
        const Shown is = Shown::of(form);
        const bool moved1 = was.label1 != is.label1 || was.geometry1 != is.geometry1;
        const bool moved2 = was.label2 != is.label2 || was.geometry2 != is.geometry2;
        const bool moved3 = was.label3 != is.label3 || was.geometry3 != is.geometry3;
        const bool dial = was.percent != is.percent;
        const bool bell = was.bell != is.bell;
        for (std::size_t w = 0; w < table.size(); ++w) {
            if (table[w].second == before[w]) {
                continue;
            }
            const QWidget* widget = table[w].first;
            bool entitled = false;
            if (widget == QtWidget(&form)) {
                entitled = moved1 || moved2 || moved3 || dial || bell;
            } else if (widget == QtWidget(form.Label1)) {
                entitled = moved1;
            } else if (widget == QtWidget(form.Label2)) {
                entitled = moved2;
            } else if (widget == QtWidget(form.Label3)) {
                entitled = moved3;
            } else if (widget == QtWidget(form.Gauge1)) {
                entitled = dial;
            } else if (widget == QtWidget(form.Shape1)) {
                entitled = bell;
            }
            if (!entitled) {
                unexpected[w] += table[w].second - before[w];
            }
        }
        bookkeepingNews += AllocCounter::news() - n1;
        bookkeepingMallocs += AllocCounter::mallocs() - m1;
    }
    const double ticks = options.ticks;
    std::printf("ticks=%d\n", options.ticks);
    std::printf("mode=%s\n", options.analog ? "analog" : "digital");
    std::printf("painted=%d\n", options.paint ? 1 : 0);
    std::printf("new_per_tick=%.3f\n", double(AllocCounter::news() - news - bookkeepingNews) / ticks);
    std::printf("malloc_per_tick=%.3f\n", double(AllocCounter::mallocs() - mallocs - bookkeepingMallocs) / ticks);
    std::printf("paints_per_min=%.2f\n", (rig.paints().total() - paintsBefore) * 60.0 / ticks);
    int unexpectedTotal = 0;
    for (std::size_t w = 0; w < table.size(); ++w) {
        std::printf("paints_per_min.%s=%.2f\n", nameOf(table[w].first).constData(),
                    (table[w].second - start[w]) * 60.0 / ticks);
        if (unexpected[w]) {
            std::printf("unexpected.%s=%d\n", nameOf(table[w].first).constData(), unexpected[w]);
        }
        unexpectedTotal += unexpected[w];
    }
    std::printf("unexpected_paints=%d\n", unexpectedTotal);
    return 0;
}
