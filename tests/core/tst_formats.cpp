// SPDX-License-Identifier: MIT
#include "bell.h"
#include "clock.h"
#include "dates.h"
#include "formats.h"

#include <QTest>

using Marker = LongTimeFormat::Marker;
Q_DECLARE_METATYPE(LongTimeFormat)

class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    void longTime_data();
    void longTime();
    void shortDate_data();
    void shortDate();
    void addDaysCrossesMonthsAndYears();
    void tickDelay_data();
    void tickDelay();
    void alarmTime_data();
    void alarmTime();
    void alarmBeat_data();
    void alarmBeat();
};

void TestFormats::longTime_data()
{
    QTest::addColumn<LongTimeFormat>("format");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QByteArray>("expected");

    const LongTimeFormat h24 { Marker::None, true, ":", "AM", "PM" };
    const LongTimeFormat us { Marker::Trailing, false, ":", "AM", "PM" };
    const LongTimeFormat ko { Marker::Leading, false, ":", "\xEC\x98\xA4\xEC\xA0\x84", "\xEC\x98\xA4\xED\x9B\x84" };
    const LongTimeFormat fi { Marker::None, false, ".", "ap.", "ip." };
    QTest::newRow("24h morning") << h24 << 7 << QByteArray("07:05:09");
    QTest::newRow("24h evening") << h24 << 19 << QByteArray("19:05:09");
    QTest::newRow("12h trailing midnight") << us << 0 << QByteArray("12:05:09 AM");
    QTest::newRow("12h trailing noon") << us << 12 << QByteArray("12:05:09 PM");
    QTest::newRow("12h trailing evening") << us << 19 << QByteArray("7:05:09 PM");
    QTest::newRow("12h leading") << ko << 23 << QByteArray("\xEC\x98\xA4\xED\x9B\x84 11:05:09");
    QTest::newRow("no leading zero, dot") << fi << 7 << QByteArray("7.05.09");
}

void TestFormats::longTime()
{
    QFETCH(LongTimeFormat, format);
    QFETCH(int, hour);
    QFETCH(QByteArray, expected);
    const LocalDateTime time { 2026, 12, 15, hour, 5, 9, 0 };
    QCOMPARE(QByteArray::fromStdString(FormatLongTime(format, time)), expected);
}

void TestFormats::shortDate_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("US") << QByteArray("M/d/yy") << QByteArray("3/7/05");
    QTest::newRow("GB") << QByteArray("dd/MM/yyyy") << QByteArray("07/03/2005");
    QTest::newRow("ISO") << QByteArray("yyyy-MM-dd") << QByteArray("2005-03-07");
    QTest::newRow("quoted text") << QByteArray("d.MM.yy 'g'.") << QByteArray("7.03.05 g.");
    QTest::newRow("doubled quote") << QByteArray("d''M") << QByteArray("7'3");
    QTest::newRow("unterminated quote") << QByteArray("d 'x") << QByteArray("7 x");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TestFormats::shortDate()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(FormatShortDate(pattern.toStdString(), 2005, 3, 7)), expected);
}

void TestFormats::addDaysCrossesMonthsAndYears()
{
    int y = 2026, m = 12, d = 31;
    AddDays(y, m, d, 1);
    QCOMPARE(QList<int>({ y, m, d }), QList<int>({ 2027, 1, 1 }));
    AddDays(y, m, d, -1);
    QCOMPARE(QList<int>({ y, m, d }), QList<int>({ 2026, 12, 31 }));
    y = 2024, m = 2, d = 28;
    AddDays(y, m, d, 1);
    QCOMPARE(QList<int>({ y, m, d }), QList<int>({ 2024, 2, 29 }));
    y = 2100, m = 3, d = 1;
    AddDays(y, m, d, -1);
    QCOMPARE(QList<int>({ y, m, d }), QList<int>({ 2100, 2, 28 }));
    QCOMPARE(DaysFromCivil(1970, 1, 1), 0LL);
}

void TestFormats::tickDelay_data()
{
    QTest::addColumn<int>("millisecond");
    QTest::addColumn<int>("delay");
    QTest::newRow("on the boundary waits a whole second") << 0 << 1000 + TickMarginMs;
    QTest::newRow("1 ms past") << 1 << 999 + TickMarginMs;
    QTest::newRow("half way") << 500 << 500 + TickMarginMs;
    QTest::newRow("1 ms before") << 999 << 1 + TickMarginMs;
    QTest::newRow("out of range is clamped") << 1500 << 1 + TickMarginMs;
}

void TestFormats::tickDelay()
{
    QFETCH(int, millisecond);
    QFETCH(int, delay);
    QCOMPARE(MsUntilNextTick(millisecond), delay);
}

void TestFormats::alarmTime_data()
{
    QTest::addColumn<QByteArray>("alarm");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<int>("hour");
    QTest::addColumn<bool>("matches");
    QTest::newRow("typed in full") << QByteArray("07:30:00") << QByteArray(":") << 7 << true;
    QTest::newRow("other hour") << QByteArray("07:30:00") << QByteArray(":") << 19 << false;
    QTest::newRow("blank first hour digit") << QByteArray(" 7:30:00") << QByteArray(":") << 7 << true;
    QTest::newRow("blank first digit in the evening") << QByteArray(" 9:30:00") << QByteArray(":") << 19 << false;
    QTest::newRow("evening") << QByteArray("19:30:00") << QByteArray(":") << 19 << true;
    QTest::newRow("locale separator") << QByteArray("07.30.00") << QByteArray(".") << 7 << true;
    QTest::newRow("untouched field") << QByteArray("  :  :  ") << QByteArray(":") << 7 << false;
    QTest::newRow("seconds missing") << QByteArray("07:30:  ") << QByteArray(":") << 7 << false;
    QTest::newRow("empty") << QByteArray("") << QByteArray(":") << 7 << false;
}

void TestFormats::alarmTime()
{
    QFETCH(QByteArray, alarm);
    QFETCH(QByteArray, separator);
    QFETCH(int, hour);
    QFETCH(bool, matches);
    const LocalDateTime now { 2026, 12, 15, hour, 30, 0, 0 };
    QCOMPARE(AlarmTimeMatches(alarm.toStdString(), now, separator.toStdString()), matches);
}

void TestFormats::alarmBeat_data()
{
    QTest::addColumn<QByteArray>("alarm");
    QTest::addColumn<int>("beat");
    QTest::addColumn<bool>("matches");
    QTest::newRow("three digits") << QByteArray("500") << 500 << true;
    QTest::newRow("two digits and a blank") << QByteArray("50 ") << 50 << true;
    QTest::newRow("leading zero") << QByteArray("050") << 50 << true;
    QTest::newRow("blank in front") << QByteArray(" 50") << 50 << true;
    QTest::newRow("one digit") << QByteArray("5  ") << 5 << true;
    QTest::newRow("zero") << QByteArray("0  ") << 0 << true;
    QTest::newRow("other beat") << QByteArray("500") << 501 << false;
    QTest::newRow("blanks only") << QByteArray("   ") << 0 << false;
    QTest::newRow("blank between digits") << QByteArray("5 0") << 50 << false;
    QTest::newRow("negative beat") << QByteArray("250") << -250 << false;
    QTest::newRow("beyond the day") << QByteArray("083") << 1083 << false;
}

void TestFormats::alarmBeat()
{
    QFETCH(QByteArray, alarm);
    QFETCH(int, beat);
    QFETCH(bool, matches);
    QCOMPARE(AlarmBeatMatches(alarm.toStdString(), beat), matches);
}

QTEST_APPLESS_MAIN(TestFormats)
#include "tst_formats.moc"
