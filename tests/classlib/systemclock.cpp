// SPDX-License-Identifier: MIT
// The platform's clock as the program reads it, run under a fake clock set far ahead (see tests/CMakeLists.txt):
// a count of nanoseconds since 1970 in 64 bits runs out in April 2262 and would show 1677.
#include "clock.h"
#include "tapplication.h"

#include <QTest>

class TestSystemClock : public QObject
{
    Q_OBJECT

private slots:
    void readsDatesPast2262()
    {
        const LocalDateTime now = SystemClock().now();
        QCOMPARE(now.year, 2300);
        QCOMPARE(now.month, 6);
        QCOMPARE(now.day, 15);
        QCOMPARE(now.hour, 12);
    }
};

QTEST_APPLESS_MAIN(TestSystemClock)
#include "systemclock.moc"
