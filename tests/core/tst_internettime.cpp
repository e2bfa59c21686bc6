// SPDX-License-Identifier: MIT
#include "extended.h"
#include "internettime.h"

#include <QTest>

#include <set>
#include <string>

namespace {

// The seconds of the day at which the stored arithmetic lands just below a whole beat.
const char* const lowSeconds[]
    = { "00:07:12", "00:14:24", "00:28:48", "00:57:36", "01:19:12", "01:33:36", "01:55:12", "02:31:12", "02:38:24",
        "03:07:12", "03:14:24", "03:43:12", "03:50:24", "04:26:24", "04:40:48", "05:02:24", "05:16:48", "05:38:24",
        "05:52:48", "06:14:24", "06:28:48", "06:50:24", "07:04:48", "07:26:24", "07:40:48", "08:02:24", "08:16:48",
        "08:45:36", "08:52:48", "09:21:36", "09:28:48", "09:57:36", "10:04:48", "10:33:36", "10:40:48", "11:09:36",
        "11:16:48", "11:45:36", "11:52:48", "12:21:36", "12:28:48", "12:57:36", "13:04:48", "13:33:36", "13:40:48",
        "14:09:36", "14:16:48", "14:45:36", "14:52:48", "15:21:36", "15:28:48", "15:57:36", "16:04:48", "16:33:36",
        "16:40:48", "17:09:36", "17:31:12", "17:45:36", "18:07:12", "18:21:36", "18:43:12", "18:57:36", "19:19:12",
        "19:33:36", "19:55:12", "20:09:36", "20:31:12", "20:45:36", "21:07:12", "21:21:36", "21:43:12", "21:57:36",
        "22:19:12", "22:33:36", "22:55:12", "23:09:36", "23:31:12", "23:45:36" };

// Builds the fixed-width form hh:mm:ss by integer division, so 45296 becomes "12:34:56". The
// argument must lie in 0 to 86399, the range the loop below passes; one digit is written for the
// tens of the hour, so a far larger value would leave the digits.
std::string clockText(int secondOfDay)
{
    // Eight characters and the terminating zero, which the conversion to std::string on return
    // needs to find the end.
    char text[9];
    const int h = secondOfDay / 3600, m = secondOfDay / 60 % 60, s = secondOfDay % 60;
    text[0] = char('0' + h / 10), text[1] = char('0' + h % 10), text[2] = ':';
    text[3] = char('0' + m / 10), text[4] = char('0' + m % 10), text[5] = ':';
    text[6] = char('0' + s / 10), text[7] = char('0' + s % 10), text[8] = 0;
    return text;
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot named with the suffix _data
// first, to fill the table for the slot of the same name.
class TestInternetTime : public QObject
{
    Q_OBJECT

private slots:
    void everySecondOfEveryOffset();
    void examples_data();
    void examples();
    void extremeOffsetsAreDefined();
    void real48StoreRoundsHalfAwayFromZero();
};

// Against the plain definition: beats are whole 86.4-second steps of the BMT clock, and exactly at
// the 78 listed seconds the stored arithmetic gives one less. Also checks the hour and day shift.
void TestInternetTime::everySecondOfEveryOffset()
{
    std::set<int> low;
    for (const char* text : lowSeconds) {
        const std::string s(text);
        // Fixed positions 0, 3 and 6 hold the two-digit fields: "00:07:12" gives 7 * 60 + 12 =
        // 432.
        low.insert(std::stoi(s.substr(0, 2)) * 3600 + std::stoi(s.substr(3, 2)) * 60 + std::stoi(s.substr(6, 2)));
    }
    // A time listed twice would collapse in the set and lower the count, so this guards the list
    // itself before the loop relies on it.
    QCOMPARE(low.size(), std::size_t { 78 });

    // With offsets from -24 to 24 the shifted hour runs from -24 to 47, so a single day added or
    // removed brings it back into 0 to 23. The expected values below depend on that.
    for (int offset = -24; offset <= 24; ++offset) {
        int lowHits = 0;
        for (int local = 0; local < 86400; ++local) {
            const TInternetTime t = ComputeInternetTime(clockText(local), offset);
            const int hour = local / 3600 + offset;
            const int expectedDayShift = hour < 0 ? -1 : hour >= 24 ? 1 : 0;
            const int expectedHour = hour - 24 * expectedDayShift;
            // Whole-hour offsets leave minutes and seconds alone, so only the hour part is
            // replaced.
            const int bmt = expectedHour * 3600 + local % 3600;
            // Multiplying by 10 and dividing by 864 expresses 86.4-second steps in integers, which
            // keeps rounding out of the expectation. Second 432 gives 4320 / 864 = 5, and because
            // 00:07:12 is listed the expected beat is 4.
            const int expectedBeat = bmt * 10 / 864 - (low.count(bmt) ? 1 : 0);
            lowHits += low.count(bmt) ? 1 : 0;
            // The fields are compared in one condition, and the message is built just on a
            // mismatch, because the loops make 49 * 86400 calls.
            if (t.ShiftedHour != expectedHour || t.DayShift != expectedDayShift || t.Beat != expectedBeat
                || t.MinuteOfDay != expectedHour * 60 + local / 60 % 60) {
                QFAIL(qPrintable(QStringLiteral("offset %1 at %2: hour %3 shift %4 beat %5, expected %6 %7 %8")
                                     .arg(offset)
                                     .arg(QString::fromStdString(clockText(local)))
                                     .arg(t.ShiftedHour)
                                     .arg(t.DayShift)
                                     .arg(t.Beat)
                                     .arg(expectedHour)
                                     .arg(expectedDayShift)
                                     .arg(expectedBeat)));
            }
        }
        // An offset only rotates the day by whole hours, so the loop meets each BMT second once,
        // and each listed second must be hit once for every offset.
        QCOMPARE(lowHits, 78);
    }
}

// Rows follow the column order. The hour, minute and second columns are what is read from the
// text, before the offset; the shifted columns, the minute of the day and the beat include it.
void TestInternetTime::examples_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("shiftedHour");
    QTest::addColumn<int>("dayShift");
    QTest::addColumn<int>("minuteOfDay");
    QTest::addColumn<int>("beat");

    QTest::newRow("midnight") << QByteArray("00:00:00") << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("last second of beat 0") << QByteArray("00:01:26") << 0 << 0 << 1 << 26 << 0 << 0 << 1 << 0;
    // Beat 1 starts at 86.4 s, so 86 s gives 860 / 864 = 0 and 87 s gives 870 / 864 = 1.
    QTest::newRow("first second of beat 1") << QByteArray("00:01:27") << 0 << 0 << 1 << 27 << 0 << 0 << 1 << 1;
    QTest::newRow("06:00") << QByteArray("06:00:00") << 0 << 6 << 0 << 0 << 6 << 0 << 360 << 250;
    QTest::newRow("noon") << QByteArray("12:00:00") << 0 << 12 << 0 << 0 << 12 << 0 << 720 << 500;
    QTest::newRow("18:00") << QByteArray("18:00:00") << 0 << 18 << 0 << 0 << 18 << 0 << 1080 << 750;
    QTest::newRow("last second") << QByteArray("23:59:59") << 0 << 23 << 59 << 59 << 23 << 0 << 1439 << 999;
    QTest::newRow("low second") << QByteArray("00:07:12") << 0 << 0 << 7 << 12 << 0 << 0 << 7 << 4;
    QTest::newRow("next after low") << QByteArray("00:07:13") << 0 << 0 << 7 << 13 << 0 << 0 << 7 << 5;
    // 2160 s is exactly 25 beats too, but this second is not in the low list, so nothing is taken
    // off.
    QTest::newRow("exact 00:36") << QByteArray("00:36:00") << 0 << 0 << 36 << 0 << 0 << 0 << 36 << 25;
    QTest::newRow("+1 at 23:30") << QByteArray("23:30:00") << 1 << 23 << 30 << 0 << 0 << 1 << 30 << 20;
    QTest::newRow("-1 at 00:30") << QByteArray("00:30:00") << -1 << 0 << 30 << 0 << 23 << -1 << 1410 << 979;
    // Only one day is ever removed: 20 + 30 = 50 becomes 26, not 2. The minute of the day and the
    // beat then run past their usual ends, with 93600 s giving beat 1083.
    QTest::newRow("+30 at 20:00") << QByteArray("20:00:00") << 30 << 20 << 0 << 0 << 26 << 1 << 1560 << 1083;
    // The same below zero: 10 - 40 = -30 becomes -6, and the minute and the beat stay negative.
    QTest::newRow("-40 at 10:00") << QByteArray("10:00:00") << -40 << 10 << 0 << 0 << -6 << -1 << -360 << -250;
    // Fields are read at fixed positions, not split at the colons. Without a leading zero the
    // minute field holds "5:" and the second field "8 ", hence 5 and 8; PM adds no hours.
    QTest::newRow("12-hour, marker behind") << QByteArray("7:45:38 PM") << 0 << 7 << 5 << 8 << 7 << 0 << 425 << 295;
    // Here the marker fills the hour field, which reads as 0, and the real hour and minute land in
    // the fields after it.
    QTest::newRow("marker in front") << QByteArray("PM 07:45:38") << 0 << 0 << 7 << 45 << 0 << 0 << 7 << 5;
    QTest::newRow("no leading zero") << QByteArray("9:05:00") << 0 << 9 << 5 << 0 << 9 << 0 << 545 << 378;
    QTest::newRow("blank then digit") << QByteArray(" 7:30:00") << 0 << 7 << 30 << 0 << 7 << 0 << 450 << 312;
    QTest::newRow("short text") << QByteArray("12:3") << 0 << 12 << 3 << 0 << 12 << 0 << 723 << 502;
    QTest::newRow("empty") << QByteArray() << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0;
    // Empty text reads as midnight, and the offset still applies: 5 hours are 300 minutes, or
    // 18000 s, which is beat 208.
    QTest::newRow("empty, offset 5") << QByteArray() << 5 << 0 << 0 << 0 << 5 << 0 << 300 << 208;
    // A field may be hexadecimal or signed, and a negative minute is carried into the sum: 10 * 60
    // - 5 = 595.
    QTest::newRow("hex and signs") << QByteArray("$A:-5:+7") << 0 << 10 << -5 << 7 << 10 << 0 << 595 << 413;
    QTest::newRow("letters") << QByteArray("ab:cd:ef") << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0;
    // Seconds are not limited to 59 or carried into the minute, yet they count for the beat: 990 /
    // 864 gives 1.
    QTest::newRow("seconds 99") << QByteArray("00:00:99") << 0 << 0 << 0 << 99 << 0 << 0 << 0 << 1;
}

void TestInternetTime::examples()
{
    QFETCH(QByteArray, text);
    QFETCH(int, offset);
    const TInternetTime t = ComputeInternetTime(std::string_view(text.constData(), std::size_t(text.size())), offset);
    QTEST(t.Hour, "hour");
    QTEST(t.Minute, "minute");
    QTEST(t.Second, "second");
    QTEST(t.ShiftedHour, "shiftedHour");
    QTEST(t.DayShift, "dayShift");
    QTEST(t.MinuteOfDay, "minuteOfDay");
    QTEST(t.Beat, "beat");
}

// 32-bit wrap-around, as the runtime's integers do; the results must be the same on every build.
void TestInternetTime::extremeOffsetsAreDefined()
{
    const TInternetTime top = ComputeInternetTime("23:59:59", INT32_MAX);
    QCOMPARE(top.ShiftedHour, INT32_MIN + 22 + 24); // wrapped below zero, then one day added
    QCOMPARE(top.DayShift, -1);
    const TInternetTime bottom = ComputeInternetTime("00:00:00", INT32_MIN);
    QCOMPARE(bottom.ShiftedHour, INT32_MIN + 24);
    QCOMPARE(bottom.DayShift, -1);
    // The expected product is formed in unsigned arithmetic, where wrapping is defined, because
    // the signed product would overflow. The minute read is 0, so the hour alone decides the
    // result, which wraps to 1440.
    QCOMPARE(bottom.MinuteOfDay, static_cast<int>(static_cast<std::uint32_t>(bottom.ShiftedHour) * 60u));
    const TInternetTime again = ComputeInternetTime("00:00:00", INT32_MIN);
    QCOMPARE(again.Beat, bottom.Beat);
}

void TestInternetTime::real48StoreRoundsHalfAwayFromZero()
{
    // 2^40 + 1 needs 41 bits: the dropped bit is exactly one half, so the store rounds up in magnitude,
    // where the extended (to-even) rule would keep 2^40.
    const std::int64_t value = (std::int64_t { 1 } << 40) + 1;
    // Near 2^40 a 40-bit significand moves in steps of 2, so the tie goes to 2^40 + 2, which is
    // value + 1. The negative case below must mirror it.
    QCOMPARE(Truncate(StoreReal48(Extended::fromInt(value))), value + 1);
    QCOMPARE(Truncate(StoreReal48(Extended::fromInt(-value))), -value - 1);
    // 2^64 + 1 rounds to even (down) in the extended sum.
    const Extended sum = Add(Extended::fromInt(std::int64_t { 1 } << 62), Extended::fromInt(1));
    // This sum needs 63 bits and must come back whole, with the low 1 kept.
    QCOMPARE(Truncate(sum), (std::int64_t { 1 } << 62) + 1);
    // Each factor is 2^-70. The product, 2^-140, is too small for the stored format and must
    // become zero.
    QVERIFY(StoreReal48(Multiply(Extended::fromBits(0x3FFF - 70, std::uint64_t { 1 } << 63),
                                 Extended::fromBits(0x3FFF - 70, std::uint64_t { 1 } << 63)))
                .isZero());
}

// Generates a main without an application object. The moc output has to be included below because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_APPLESS_MAIN(TestInternetTime)
#include "tst_internettime.moc"
