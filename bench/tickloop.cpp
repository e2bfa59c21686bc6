// SPDX-License-Identifier: MIT
// Ticks the main window (or the bare Qt clock) a given number of simulated seconds and reports, as
// key=value lines, the heap allocations per tick (all threads, the main thread, and the main thread's
// made by our own code), the paint events per widget per minute, and every paint that no change asked
// for. On the platform QT_QPA_PLATFORM names: offscreen by default, xcb for the real X path. Under
// callgrind, --toggle-collect=TavrinMeasuredTick counts the instructions of the measured ticks only,
// warm-up excluded.
//
//   tavrin_tickloop [--ticks N] [--warmup N] [--analog | --bare] [--paint] [--own]
//
// --paint shows the window, so every tick is painted (and on xcb flushed) before the next; --own tells
// which of the main thread's allocations our own code made (a stack walk each: slow).
#include "alloccounter.h"
#include "qtpeer.h"
#include "tapplication.h"
#include "tgauge.h"
#include "tickrig.h"
#include "tlabel.h"
#include "tshape.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Attributing walks the stack at every allocation: never under callgrind, where it would be counted too.
bool g_attribute = false;

extern "C" __attribute__((noinline)) void TavrinMeasuredTick(Ticker& rig, bool paint)
{
    AllocCounter::setAttributing(g_attribute);
    AllocCounter::setTracing(true);
    rig.tick();
    if (paint) {
        Ticker::flushPaints();
    }
    AllocCounter::setTracing(false);
    AllocCounter::setAttributing(false);
}

namespace {

struct Options
{
    int ticks = 3600;
    int warmup = 60;
    bool analog = false;
    bool bare = false;
    bool paint = false;
    bool own = false;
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
        } else if (!std::strcmp(argv[i], "--bare")) {
            options.bare = true;
        } else if (!std::strcmp(argv[i], "--paint")) {
            options.paint = true;
        } else if (!std::strcmp(argv[i], "--own")) {
            options.own = true;
        } else {
            std::fprintf(stderr, "usage: %s [--ticks N] [--warmup N] [--analog | --bare] [--paint] [--own]\n", argv[0]);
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
    std::string label1, label2, label3;
    QRect geometry1, geometry2, geometry3;
    int percent = 0;
    bool bell = false;

    static Shown of(const TForm1& form)
    {
        return { form.Label1->Caption(),
                 form.Label2->Caption(),
                 form.Label3->Caption(),
                 QtWidget(form.Label1)->geometry(),
                 QtWidget(form.Label2)->geometry(),
                 QtWidget(form.Label3)->geometry(),
                 form.Gauge1->Percent(),
                 QtWidget(form.Shape1)->isVisible() };
    }
};

QByteArray nameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QByteArray(widget->metaObject()->className())
                                          : widget->objectName().toUtf8();
}

// Which widgets a tick was entitled to repaint, for the paint audit; the bare clock has no audit.
class Audit
{
public:
    explicit Audit(const Ticker& rig, TForm1* form) : m_rig(rig), m_form(form)
    {
        const auto& table = m_rig.paints().table();
        m_before.resize(table.size());
        m_unexpected.assign(table.size(), 0);
    }

    void before()
    {
        if (m_form) {
            m_was = Shown::of(*m_form);
        }
        const auto& table = m_rig.paints().table();
        for (std::size_t w = 0; w < table.size(); ++w) {
            m_before[w] = table[w].second;
        }
    }

    void after()
    {
        if (!m_form) {
            return;
        }
        const TForm1& form = *m_form;
        const Shown is = Shown::of(form);
        const bool moved1 = m_was.label1 != is.label1 || m_was.geometry1 != is.geometry1;
        const bool moved2 = m_was.label2 != is.label2 || m_was.geometry2 != is.geometry2;
        const bool moved3 = m_was.label3 != is.label3 || m_was.geometry3 != is.geometry3;
        const bool dial = m_was.percent != is.percent;
        const bool bell = m_was.bell != is.bell;
        const auto& table = m_rig.paints().table();
        for (std::size_t w = 0; w < table.size(); ++w) {
            if (table[w].second == m_before[w]) {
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
                m_unexpected[w] += table[w].second - m_before[w];
            }
        }
    }

    int unexpected(std::size_t widget) const
    {
        return m_unexpected[widget];
    }

private:
    const Ticker& m_rig;
    TForm1* m_form;
    Shown m_was;
    std::vector<int> m_before;
    std::vector<int> m_unexpected;
};

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    g_attribute = options.own;
    PrepareRigEnvironment();
    // The window as the program starts it, the platform's settings included; the bare clock as its own
    // program starts it, with Qt's defaults.
    std::unique_ptr<QApplication> bareApplication;
    if (options.bare) {
        bareApplication = std::make_unique<QApplication>(argc, argv);
    }
    TApplication application;
    if (!options.bare && !application.Initialize(argc, argv)) {
        return 1;
    }
    PrepareRigApplication();

    std::unique_ptr<Ticker> rig;
    TForm1* form = nullptr;
    if (options.bare) {
        rig = std::make_unique<BareRig>(options.paint);
    } else {
        auto window
            = std::make_unique<TickRig>(options.analog ? TickRig::Mode::Analog : TickRig::Mode::Digital, options.paint);
        form = &window->form();
        rig = std::move(window);
    }
    for (int i = 0; i < options.warmup; ++i) {
        rig->tick();
        Ticker::flushPaints();
    }

    const auto& table = rig->paints().table();
    std::vector<int> start(table.size());
    for (std::size_t w = 0; w < table.size(); ++w) {
        start[w] = table[w].second;
    }
    Audit audit(*rig, form);
    const auto news = AllocCounter::news();
    const auto mallocs = AllocCounter::mallocs();
    const auto mainMallocs = AllocCounter::mainMallocs();
    const auto ownMallocs = AllocCounter::ownMallocs();
    const int paintsBefore = rig->paints().total();
    // What the audit itself allocates (the texts it keeps) is taken off again.
    std::uint64_t bookkeepingNews = 0;
    std::uint64_t bookkeepingMallocs = 0;
    const auto bookkeeping = [&](auto step) {
        const auto n0 = AllocCounter::news();
        const auto m0 = AllocCounter::mallocs();
        step();
        bookkeepingNews += AllocCounter::news() - n0;
        bookkeepingMallocs += AllocCounter::mallocs() - m0;
    };
    for (int i = 0; i < options.ticks; ++i) {
        bookkeeping([&] { audit.before(); });
        TavrinMeasuredTick(*rig, options.paint);
        bookkeeping([&] { audit.after(); });
    }
    const double ticks = options.ticks;
    std::printf("ticks=%d\n", options.ticks);
    std::printf("mode=%s\n", options.bare ? "bare" : options.analog ? "analog" : "digital");
    std::printf("platform=%s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("painted=%d\n", options.paint ? 1 : 0);
    std::printf("new_per_tick=%.3f\n", double(AllocCounter::news() - news - bookkeepingNews) / ticks);
    std::printf("malloc_per_tick=%.3f\n", double(AllocCounter::mallocs() - mallocs - bookkeepingMallocs) / ticks);
    // The audit runs on the main thread too.
    std::printf("main_malloc_per_tick=%.3f\n",
                double(AllocCounter::mainMallocs() - mainMallocs - bookkeepingMallocs) / ticks);
    if (options.own) {
        std::printf("own_malloc_per_tick=%.3f\n", double(AllocCounter::ownMallocs() - ownMallocs) / ticks);
    }
    std::printf("paints_per_min=%.2f\n", (rig->paints().total() - paintsBefore) * 60.0 / ticks);
    int unexpectedTotal = 0;
    for (std::size_t w = 0; w < table.size(); ++w) {
        std::printf("paints_per_min.%s=%.2f\n", nameOf(table[w].first).constData(),
                    (table[w].second - start[w]) * 60.0 / ticks);
        if (audit.unexpected(w)) {
            std::printf("unexpected.%s=%d\n", nameOf(table[w].first).constData(), audit.unexpected(w));
        }
        unexpectedTotal += audit.unexpected(w);
    }
    std::printf("unexpected_paints=%d\n", unexpectedTotal);
    return 0;
}
