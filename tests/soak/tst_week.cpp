// SPDX-License-Identifier: MIT
// A week of the main window, one tick per simulated second: midnights and a new year, the local clock
// jumping forward and back an hour, locale changes, and the bell armed and rung every hour. What the process
// holds after the first hour is what it must hold at the end.
#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "formats.h"
#include "internettime.h"
#include "qthelpers.h"
#include "settings.h"
#include "tapplication.h"
#include "ttimer.h"
#include "unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

// Under AddressSanitizer freed blocks wait in its quarantine (up to 256 MiB) before reuse, so resident memory
// grows with every allocation and says nothing about leaks; LeakSanitizer checks those there instead.
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_RSS_MEANINGFUL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_RSS_MEANINGFUL 0
#endif
#endif
#ifndef TAVRIN_RSS_MEANINGFUL
#define TAVRIN_RSS_MEANINGFUL 1
#endif

namespace {

constexpr int TicksPerHour = 3600;
constexpr int WeekTicks = 7 * 24 * TicksPerHour; // 604,800
// Resident memory may wobble by what malloc keeps in its arenas. A block lost every tick (32 bytes at the
// least: 18 MiB in a week) exceeds this many times over; lost every hour, anything above 1.5 KiB does.
constexpr long RssToleranceKiB = 256;

struct Usage
{
    long rssKiB = 0;
    int descriptors = 0;
    int objects = 0;
    int activeTimers = 0;
};

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong(); // "VmRSS:   12345 kB"
        }
    }
    return -1;
}

int openDescriptors()
{
    int count = 0;
    // The listing's own descriptor is counted as well, the same at every measurement.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Every object reachable from the application, its top-level windows and the given roots.
Usage measure(std::initializer_list<QObject*> roots)
{
    // Deferred deletions and queued updates settle first, as they would between two ticks in the real loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    Usage usage;
    usage.rssKiB = residentKiB();
    usage.descriptors = openDescriptors();

    QSet<QObject*> all;
    auto add = [&all](QObject* root) {
        if (root) {
            all.insert(root);
            for (QObject* child : root->findChildren<QObject*>()) {
                all.insert(child);
            }
        }
    };
    add(QCoreApplication::instance());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        add(widget);
    }
    for (QObject* root : roots) {
        add(root);
    }

    usage.objects = static_cast<int>(all.size());
    for (QObject* object : std::as_const(all)) {
        if (auto* timer = qobject_cast<QTimer*>(object); timer && timer->isActive()) {
            ++usage.activeTimers;
        }
    }
    return usage;
}

bool sameInstant(const LocalDateTime& a, int day, int hour, int minute, int second)
{
    return a.day == day && a.hour == hour && a.minute == minute && a.second == second;
}

} // namespace

class TestWeek : public QObject
{
    Q_OBJECT

private slots:
    void simulatedWeek();
};

void TestWeek::simulatedWeek()
{
    TApplication application;
    application.SetTitle("Tavrin");
    QStringList boxes;
    TApplication::SetErrorBoxFunction(
        [&boxes](const std::string&, const std::string& message) { boxes << QString::fromStdString(message); });
    ResetSharedSettings();
    useLocale(QLocale::c());

    // Monday 28 December 2026: the week crosses a new year. BMT one hour ahead, so the BMT date turns at
    // 23:00 local time as well as at midnight.
    FakeTimeSource clock({ 2026, 12, 28, 0, 0, 0, 5 });
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    Form1 = &form;
    // Also on an early return from a failed check: nothing may point at this function's locals afterwards.
    const auto restore = qScopeGuard([] {
        Form1 = nullptr;
        TApplication::ResetErrorBoxFunction();
    });
    BmtOffset = 1;
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(&form)));

    // The local clock: forward an hour on Tuesday at 02:00 (01:59:59 is followed by 03:00:00), back an hour
    // on Friday at 03:00 (02:59:59 is followed by 02:00:00 again, so that hour is lived twice).
    constexpr int ForwardDay = 29;
    constexpr int BackDay = 1;
    bool wentBack = false;

    int armings = 0;
    int rings = 0;
    Usage afterFirstHour;
    QElapsedTimer elapsed;
    elapsed.start();

    for (int tick = 0; tick < WeekTicks; ++tick) {
        LocalDateTime now = clock.now();
        if (sameInstant(now, ForwardDay, 2, 0, 0)) {
            clock.advanceSeconds(3600);
        } else if (!wentBack && now.month == 1 && sameInstant(now, BackDay, 3, 0, 0)) {
            clock.advanceSeconds(-3600);
            wentBack = true;
        }
        now = clock.now();

        // Midday locale changes: a 24-hour German clock, a 12-hour US clock, a clock with another
        // separator. The bell armed afterwards must match in each.
        if (now.hour == 12 && now.minute == 0 && now.second == 0) {
            switch (now.day) {
            case 30:
                useLocale(QLocale(QLocale::German, QLocale::Germany));
                break;
            case 31:
                useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
                break;
            case 2:
                useLocale(QLocale(QLocale::Finnish, QLocale::Finland));
                break;
            default:
                break;
            }
        }

        // Every hour at minute 5 the bell is armed for minute 35, alternately by clock time and by beat;
        // each arming must have rung exactly once before the next.
        if (now.minute == 5 && now.second == 0) {
            if (armings > 0) {
                QCOMPARE(launcher.shellExRequests.size(), std::size_t { 1 });
                QCOMPARE(launcher.shellExRequests.back().file, AlarmFile);
                QVERIFY(!BellOn);
            }
            launcher.shellExRequests.clear();
            launcher.launchedHandles.clear();
            launcher.closedHandles.clear();
            launcher.versionQueries.clear();

            LocalDateTime target = now;
            target.minute = 35;
            AlarmByBeat = armings % 2 == 1;
            if (AlarmByBeat) {
                const int beat = ComputeInternetTime(Format24HourTime(target), BmtOffset).Beat;
                char digits[8];
                std::snprintf(digits, sizeof digits, "%3d", beat);
                AlarmBeat = digits;
            } else {
                AlarmTime = Format24HourTime(target, FormatSettings().LongTime.separator);
            }
            AlarmFile = "C:\\sounds\\hour" + std::to_string(now.hour) + ".wav";
            BellOn = true;
            ++armings;
        }

        const std::size_t launchesBefore = launcher.shellExRequests.size();
        form.Timer1Timer();
        rings += static_cast<int>(launcher.shellExRequests.size() - launchesBefore);

        // The real loop would paint and run its other events between ticks; once a minute is enough for
        // anything they might pile up.
        if (now.second == 59) {
            QCoreApplication::processEvents();
        }
        if (tick + 1 == TicksPerHour) {
            // Measured twice: the first time allocates the measurement's own buffers (the /proc reads, the
            // object set), which would otherwise count as growth in the week.
            measure({ QtWidget(&form), QtTimerOf(form.Timer1) });
            afterFirstHour = measure({ QtWidget(&form), QtTimerOf(form.Timer1) });
        }
        clock.advanceSeconds(1);
    }
    const qint64 runMs = elapsed.elapsed();
    const Usage atEnd = measure({ QtWidget(&form), QtTimerOf(form.Timer1) });

    qInfo("week: %d ticks in %.1f s; RSS %ld -> %ld KiB; descriptors %d -> %d; objects %d -> %d; "
          "active timers %d -> %d; %d armings, %d rings",
          WeekTicks, runMs / 1000.0, afterFirstHour.rssKiB, atEnd.rssKiB, afterFirstHour.descriptors, atEnd.descriptors,
          afterFirstHour.objects, atEnd.objects, afterFirstHour.activeTimers, atEnd.activeTimers, armings, rings);

    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('\n'))));
    QVERIFY(wentBack);
    // 168 hours, one skipped and one lived twice; the last arming (at 23:05 on the last day) rang too.
    QCOMPARE(armings, 168);
    QCOMPARE(rings, armings);
    QCOMPARE(clock.now().year, 2027);
    QCOMPARE(clock.now().day, 4);

    QVERIFY(afterFirstHour.rssKiB > 0);
    if (TAVRIN_RSS_MEANINGFUL) {
        QVERIFY2(atEnd.rssKiB - afterFirstHour.rssKiB <= RssToleranceKiB,
                 qPrintable(QStringLiteral("RSS grew by %1 KiB").arg(atEnd.rssKiB - afterFirstHour.rssKiB)));
    } else {
        qInfo("RSS not compared: built with AddressSanitizer");
    }
    QCOMPARE(atEnd.descriptors, afterFirstHour.descriptors);
    QCOMPARE(atEnd.objects, afterFirstHour.objects);
    QCOMPARE(atEnd.activeTimers, afterFirstHour.activeTimers);
    QCOMPARE(atEnd.activeTimers, 1); // the tick's own timer, re-armed each second
}

QTEST_MAIN(TestWeek)
#include "tst_week.moc"
