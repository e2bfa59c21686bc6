// SPDX-License-Identifier: MIT
#include "bell.h"
#include "clock.h"
#include "dates.h"
#include "formats.h"

#include <QTest>

using Marker = LongTimeFormat::Marker;
// Lets QTest carry the struct through a QVariant, which addColumn and QFETCH need for the "format"
// and "expected" columns.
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
    void nextTickInterval_data();
    void nextTickInterval();
    void alarmTime_data();
    void alarmTime();
    void alarmBeat_data();
    void alarmBeat();
    void longTimeFromPattern_data();
    void longTimeFromPattern();
    void shortDateFromPattern_data();
    void shortDateFromPattern();
};

// The rows vary the format and the hour; longTime() fixes the minute at 5 and the second at 9, so
// each expected text also shows that these two stay padded to two digits.
void TestFormats::longTime_data()
{
    QTest::addColumn<LongTimeFormat>("format");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QByteArray>("expected");

    const LongTimeFormat h24 { Marker::None, true, ":", "AM", "PM" };
    const LongTimeFormat us { Marker::Trailing, false, ":", "AM", "PM" };
    const LongTimeFormat ko { Marker::Leading, false, ":", "\xEC\x98\xA4\xEC\xA0\x84", "\xEC\x98\xA4\xED\x9B\x84" };
    // Without a marker the hour is not padded here, and the two marker texts must not turn up in
    // the result.
    const LongTimeFormat fi { Marker::None, false, ".", "ap.", "ip." };
    QTest::newRow("24h morning") << h24 << 7 << QByteArray("07:05:09");
    QTest::newRow("24h evening") << h24 << 19 << QByteArray("19:05:09");
    // A 12-hour clock has no hour zero: 0 becomes 12 AM, 12 stays 12 but turns to PM, and 19
    // becomes 19 - 12 = 7 PM.
    QTest::newRow("12h trailing midnight") << us << 0 << QByteArray("12:05:09 AM");
    QTest::newRow("12h trailing noon") << us << 12 << QByteArray("12:05:09 PM");
    QTest::newRow("12h trailing evening") << us << 19 << QByteArray("7:05:09 PM");
    // 23 - 12 = 11, with the second marker text put in front and a blank between them.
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

// All rows format 7 March 2005. Its day and month have one digit, so "d" and "dd" give different
// texts, 7 and 07, and "yy" has to keep the zero of 05.
void TestFormats::shortDate_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("US") << QByteArray("M/d/yy") << QByteArray("3/7/05");
    QTest::newRow("GB") << QByteArray("dd/MM/yyyy") << QByteArray("07/03/2005");
    QTest::newRow("ISO") << QByteArray("yyyy-MM-dd") << QByteArray("2005-03-07");
    // The quotes are dropped and the text inside is copied; the dot after the closing quote is
    // copied as well, though it stands outside.
    QTest::newRow("quoted text") << QByteArray("d.MM.yy 'g'.") << QByteArray("7.03.05 g.");
    // Two quotes in a row stand for one literal quote, not for an empty quoted text.
    QTest::newRow("doubled quote") << QByteArray("d''M") << QByteArray("7'3");
    // With no closing quote the rest of the pattern counts as quoted, so the x is kept.
    QTest::newRow("unterminated quote") << QByteArray("d 'x") << QByteArray("7 x");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TestFormats::shortDate()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(FormatShortDate(pattern.toStdString(), 2005, 3, 7)), expected);
}

// AddDays changes the three variables in place, so the second call starts from the result of the
// first and has to lead back to 31 December 2026.
void TestFormats::addDaysCrossesMonthsAndYears()
{
    int y = 2026, m = 12, d = 31;
    AddDays(y, m, d, 1);
    QCOMPARE(QList<int>({ y, m, d }), QList<int>({ 2027, 1, 1 }));
    AddDays(y, m, d, -1);
    QCOMPARE(QList<int>({ y, m, d }), QList<int>({ 2026, 12, 31 }));
    // 2024 is a leap year, so 28 February is followed by the 29th.
    y = 2024, m = 2, d = 28;
    AddDays(y, m, d, 1);
    QCOMPARE(QList<int>({ y, m, d }), QList<int>({ 2024, 2, 29 }));
    // 2100 divides by 100 but not by 400 and is no leap year, so the day before 1 March is the
    // 28th.
    y = 2100, m = 3, d = 1;
    AddDays(y, m, d, -1);
    QCOMPARE(QList<int>({ y, m, d }), QList<int>({ 2100, 2, 28 }));
    QCOMPARE(DaysFromCivil(1970, 1, 1), 0LL);
}

// The delay is what is left of the second plus TickMarginMs, so that the tick lands just behind
// the boundary: at 500 that is 1000 - 500 = 500 plus the margin.
void TestFormats::tickDelay_data()
{
    QTest::addColumn<int>("millisecond");
    QTest::addColumn<int>("delay");
    QTest::newRow("on the boundary waits a whole second") << 0 << 1000 + TickMarginMs;
    QTest::newRow("1 ms past") << 1 << 999 + TickMarginMs;
    QTest::newRow("half way") << 500 << 500 + TickMarginMs;
    QTest::newRow("1 ms before") << 999 << 1 + TickMarginMs;
    // 1500 is treated like 999, which leaves 1 ms plus the margin; plain subtraction would give
    // -500 plus the margin.
    QTest::newRow("out of range is clamped") << 1500 << 1 + TickMarginMs;
}

// A tick on time leaves the timer at a whole second; one off time re-aims it just past the next second.
void TestFormats::nextTickInterval_data()
{
    QTest::addColumn<int>("millisecond");
    QTest::addColumn<int>("interval");
    QTest::newRow("where it was aimed") << TickMarginMs << 1000;
    QTest::newRow("on the boundary") << 0 << 1000;
    // The band excludes its upper end: one millisecond below TickPhaseBandMs still keeps the whole
    // second, while the value itself is re-aimed.
    QTest::newRow("last on time") << TickPhaseBandMs - 1 << 1000;
    QTest::newRow("first late") << TickPhaseBandMs << 1000 - TickPhaseBandMs + TickMarginMs;
    QTest::newRow("half a second late") << 500 << 500 + TickMarginMs;
    // At 998 the boundary is still 2 ms away, so the timer aims just behind that one. A whole
    // second would put the next tick at 998 again.
    QTest::newRow("woken early, before the boundary") << 998 << 2 + TickMarginMs;
}

void TestFormats::nextTickInterval()
{
    QFETCH(int, millisecond);
    // QTEST fetches the "interval" column by name and compares it with the result, so that column
    // needs no QFETCH.
    QTEST(NextTickInterval(millisecond), "interval");
}

void TestFormats::tickDelay()
{
    QFETCH(int, millisecond);
    QFETCH(int, delay);
    QCOMPARE(MsUntilNextTick(millisecond), delay);
}

// The clock in alarmTime() stands at 30 minutes and 0 seconds past the row's hour, so a row
// differs from it only in the hour or in how the alarm text is filled in.
void TestFormats::alarmTime_data()
{
    QTest::addColumn<QByteArray>("alarm");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<int>("hour");
    QTest::addColumn<bool>("matches");
    QTest::newRow("typed in full") << QByteArray("07:30:00") << QByteArray(":") << 7 << true;
    QTest::newRow("other hour") << QByteArray("07:30:00") << QByteArray(":") << 19 << false;
    QTest::newRow("blank first hour digit") << QByteArray(" 7:30:00") << QByteArray(":") << 7 << true;
    // The blank stands for zero, not for any digit: " 9" means 9 and must not match 19 just
    // because the last digits agree.
    QTest::newRow("blank first digit in the evening") << QByteArray(" 9:30:00") << QByteArray(":") << 19 << false;
    QTest::newRow("evening") << QByteArray("19:30:00") << QByteArray(":") << 19 << true;
    QTest::newRow("locale separator") << QByteArray("07.30.00") << QByteArray(".") << 7 << true;
    QTest::newRow("untouched field") << QByteArray("  :  :  ") << QByteArray(":") << 7 << false;
    // Blank seconds are not read as 00. The clock is at second 0, so such a reading would match
    // here.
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

// The alarm is a text of three characters. Blanks before or after the digits are ignored, as is a
// leading zero, so "50 ", " 50" and "050" all mean beat 50.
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
    // Compared with beat 0 on purpose: a field without digits must not be taken for zero.
    QTest::newRow("blanks only") << QByteArray("   ") << 0 << false;
    // The digits must stand together; dropping the blank would turn this into 50 and match.
    QTest::newRow("blank between digits") << QByteArray("5 0") << 50 << false;
    QTest::newRow("negative beat") << QByteArray("250") << -250 << false;
    // 1083 is not cut down to its last three digits, which would be 083 and match.
    QTest::newRow("beyond the day") << QByteArray("083") << 1083 << false;
}

void TestFormats::alarmBeat()
{
    QFETCH(QByteArray, alarm);
    QFETCH(int, beat);
    QFETCH(bool, matches);
    QCOMPARE(AlarmBeatMatches(alarm.toStdString(), beat), matches);
}

// The platforms hand over a locale's pattern; the runtime keeps only where the marker stands, whether the
// hour has two digits and one separator character.
void TestFormats::longTimeFromPattern_data()
{
    // markerLetters lists the pattern letters that count as the marker; the caller chooses them,
    // as the same letter can mean something else in another pattern syntax.
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("markerLetters");
    QTest::addColumn<LongTimeFormat>("expected");

    const LongTimeFormat defaults;
    QTest::newRow("24 hours") << QByteArray("HH:mm:ss") << QByteArray("aA") << defaults;
    QTest::newRow("12 hours, marker behind")
        << QByteArray("h:mm:ss AP") << QByteArray("aA") << LongTimeFormat { Marker::Trailing, false, ":", "am", "pm" };
    QTest::newRow("marker in front") << QByteArray("AP h:mm:ss") << QByteArray("aA")
                                     << LongTimeFormat { Marker::Leading, false, ":", "am", "pm" };
    // The doubled letter is one marker, and "hh" keeps the leading zero although a marker is
    // present: the two settings are independent.
    QTest::newRow("Windows marker letters")
        << QByteArray("hh:mm:ss tt") << QByteArray("t") << LongTimeFormat { Marker::Trailing, true, ":", "am", "pm" };
    // The same t as in the row above, but not listed in markerLetters here, so it is passed over.
    QTest::newRow("a zone is no marker") << QByteArray("HH:mm:ss t") << QByteArray("aA") << defaults;
    // Without a marker in the pattern the "am" and "pm" handed in are not used, and the texts stay
    // "AM" and "PM".
    QTest::newRow("dot separator") << QByteArray("H.mm.ss") << QByteArray("aA")
                                   << LongTimeFormat { Marker::None, false, ".", "AM", "PM" };
    // Neither the quoted words nor the blanks around them are taken as the separator.
    QTest::newRow("quoted word between the fields gives a colon")
        << QByteArray("HH 'h' mm 'min' ss 's'") << QByteArray("aA") << defaults;
    QTest::newRow("letters of another script give a colon")
        << QByteArray("a h\xEC\x8B\x9C m\xEB\xB6\x84 s\xEC\xB4\x88") << QByteArray("aA")
        << LongTimeFormat { Marker::Leading, false, ":", "am", "pm" };
    // With no hour field there is nothing to build on, so the result equals a default-constructed
    // format.
    QTest::newRow("no hour at all") << QByteArray("mm:ss") << QByteArray("aA") << defaults;
    QTest::newRow("empty") << QByteArray() << QByteArray("t") << defaults;
}

void TestFormats::longTimeFromPattern()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, markerLetters);
    QFETCH(LongTimeFormat, expected);
    // The marker texts are passed in lower case to tell them from the upper-case ones a format has
    // when its pattern holds no marker.
    const LongTimeFormat format = LongTimeFormatFromPattern(
        pattern.toStdString(), QString::fromLatin1(markerLetters).toStdU32String(), "am", "pm");
    // Comparing field by field shows which one is wrong; the enum is cast so that a failure can
    // print its value.
    QCOMPARE(int(format.marker), int(expected.marker));
    QCOMPARE(format.hourLeadingZero, expected.hourLeadingZero);
    QCOMPARE(format.separator, expected.separator);
    QCOMPARE(format.amText, expected.amText);
    QCOMPARE(format.pmText, expected.pmText);
}

// Each pattern is first reduced to the one that is kept; the separator and the date are then
// derived from the kept pattern, not from the original.
void TestFormats::shortDateFromPattern_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("date"); // 15 December 2026

    QTest::newRow("day first") << QByteArray("dd/MM/yyyy") << QByteArray("dd/MM/yyyy") << QByteArray("/")
                               << QByteArray("15/12/2026");
    QTest::newRow("dots") << QByteArray("d.M.yy") << QByteArray("d.M.yy") << QByteArray(".") << QByteArray("15.12.26");
    // Right-to-left marks between the fields would make the digits trade places around "Date: ".
    QTest::newRow("right-to-left marks") << QByteArray("d\xE2\x80\x8F/M\xE2\x80\x8F/yyyy") << QByteArray("d/M/yyyy")
                                         << QByteArray("/") << QByteArray("15/12/2026");
    // This mark takes two bytes in UTF-8, the one above three, and either has to vanish as a
    // whole.
    QTest::newRow("Arabic letter mark") << QByteArray("yyyy\xD8\x9C-MM-dd") << QByteArray("yyyy-MM-dd")
                                        << QByteArray("-") << QByteArray("2026-12-15");
    // "MMM" asks for a month name, so the whole pattern is replaced, and the separator becomes
    // that of the replacement.
    QTest::newRow("month names give ISO")
        << QByteArray("d MMM yyyy") << QByteArray("yyyy-MM-dd") << QByteArray("-") << QByteArray("2026-12-15");
    // The separator is the dot alone, while the pattern keeps its blanks and the dot at the end.
    QTest::newRow("blank after the separator")
        << QByteArray("yy. M. d.") << QByteArray("yy. M. d.") << QByteArray(".") << QByteArray("26. 12. 15.");
    // Replaced here because FormatShortDate() itself turns an empty pattern into an empty text, as
    // shortDate_data() shows.
    QTest::newRow("empty gives ISO") << QByteArray() << QByteArray("yyyy-MM-dd") << QByteArray("-")
                                     << QByteArray("2026-12-15");
}

void TestFormats::shortDateFromPattern()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, separator);
    const std::string kept = ShortDatePatternFromPattern(pattern.toStdString());
    QTEST(QByteArray::fromStdString(kept), "kept");
    QCOMPARE(QByteArray::fromStdString(DateSeparatorOfPattern(kept)), separator);
    QTEST(QByteArray::fromStdString(FormatShortDate(kept, 2026, 12, 15)), "date");
}

// Runs the tests without creating an application object, which these plain functions do not need.
QTEST_APPLESS_MAIN(TestFormats)
#include "tst_formats.moc"
