// SPDX-License-Identifier: MIT
#include "gauge.h"

#include <QTest>

#include <climits>

class TestGauge : public QObject
{
    Q_OBJECT

private slots:
    void percent_data();
    void percent();
};

void TestGauge::percent_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected");

    // The clock's own range: steps of ten, truncated, clamped at both ends.
    QTest::newRow("below min") << -5 << 0 << 1000 << 0;
    QTest::newRow("far below min") << -7000 << 0 << 1000 << 0;
    QTest::newRow("at min") << 0 << 0 << 1000 << 0;
    QTest::newRow("just under first step") << 9 << 0 << 1000 << 0;
    QTest::newRow("first step") << 10 << 0 << 1000 << 1;
    QTest::newRow("half") << 500 << 0 << 1000 << 50;
    QTest::newRow("last step") << 990 << 0 << 1000 << 99;
    QTest::newRow("just under full") << 999 << 0 << 1000 << 99;
    QTest::newRow("full") << 1000 << 0 << 1000 << 100;
    QTest::newRow("above max") << 1500 << 0 << 1000 << 100;

    // Offset and negative ranges measure from min, not from zero.
    QTest::newRow("offset range") << 150 << 100 << 200 << 50;
    QTest::newRow("negative range") << -75 << -100 << 0 << 25;
    QTest::newRow("range smaller than 100") << 2 << 0 << 3 << 66;

    // Degenerate ranges draw nothing instead of dividing by zero.
    QTest::newRow("empty range") << 5 << 5 << 5 << 0;
    QTest::newRow("reversed range") << 50 << 100 << 0 << 0;

    // The extremes of int: the range and its product with 100 overflow 32 bits.
    QTest::newRow("whole int range, min") << INT_MIN << INT_MIN << INT_MAX << 0;
    QTest::newRow("whole int range, middle") << 0 << INT_MIN << INT_MAX << 50;
    QTest::newRow("whole int range, max") << INT_MAX << INT_MIN << INT_MAX << 100;
    QTest::newRow("large positive range") << INT_MAX - 1 << 0 << INT_MAX << 99;
}

void TestGauge::percent()
{
    QFETCH(int, progress);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, expected);
    QCOMPARE(GaugePercent(progress, min, max), expected);
}

QTEST_APPLESS_MAIN(TestGauge)
#include "tst_gauge.moc"
