// SPDX-License-Identifier: MIT
#include "localeformats.h"

namespace {

// The literal text between two tokens of a Qt pattern, quotes removed.
QString literalBetween(const QString& pattern, qsizetype from, qsizetype to)
{
    QString text;
    // Starting unquoted holds only while `from` lies outside quotes, as the end of an unquoted
    // hour token does.
    bool quoted = false;
    for (qsizetype i = from; i < to && i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // The quote toggles the state and is dropped, so a doubled quote adds nothing to the
            // text.
            quoted = !quoted;
            continue;
        }
        text += c;
    }
    return text;
}

// Returns the index just past the run of equal letters at `start`, which must not be negative: for
// "HH:mm" and 0 it gives 2.
qsizetype tokenEnd(const QString& pattern, qsizetype start)
{
    qsizetype end = start;
    while (end < pattern.size() && pattern.at(end) == pattern.at(start)) {
        ++end;
    }
    return end;
}

// The first unquoted occurrence of any of the letters.
qsizetype findToken(const QString& pattern, const QString& letters, qsizetype from = 0)
{
    bool quoted = false;
    // The scan begins at 0 even for a later `from`, because the quotes before it decide whether
    // `from` is inside quoted text.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && i >= from && letters.contains(c)) {
            return i;
        }
    }
    return -1;
}

} // namespace

LongTimeFormat LongTimeFormatFromLocale(const QLocale& locale)
{
    LongTimeFormat format;
    const QString pattern = locale.timeFormat(QLocale::LongFormat);
    const qsizetype hour = findToken(pattern, QStringLiteral("hH"));
    const qsizetype marker = findToken(pattern, QStringLiteral("aA"));
    // Without an hour field the defaults stand; this also keeps -1 from reaching tokenEnd.
    if (hour < 0) {
        return format;
    }
    const qsizetype hourEnd = tokenEnd(pattern, hour);
    format.hourLeadingZero = hourEnd - hour >= 2;
    if (marker >= 0) {
        // In "h:mm:ss AP" the marker is at 8 and the hour at 0, so it trails.
        format.marker = marker < hour ? LongTimeFormat::Marker::Leading : LongTimeFormat::Marker::Trailing;
        format.amText = locale.amText().toStdString();
        format.pmText = locale.pmText().toStdString();
    }
    // The runtime has one separator character; where a locale writes words between the fields
    // ("h", "시") the usual colon stands in.
    const qsizetype minute = findToken(pattern, QStringLiteral("m"), hourEnd);
    // "HH:mm" yields ":", while "H 'h' mm" yields "h" after trimming, which the letter test below
    // rejects.
    const QString separator = minute > 0 ? literalBetween(pattern, hourEnd, minute).trimmed() : QString();
    if (separator.size() == 1 && !separator.at(0).isLetterOrNumber()) {
        format.separator = separator.toStdString();
    }
    return format;
}

std::string ShortDatePatternFromLocale(const QLocale& locale)
{
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // "MMM" also matches inside "MMMM", so this one test catches short and full month names; "ddd"
    // does the same for days.
    if (pattern.contains(QLatin1String("MMM")) || pattern.contains(QLatin1String("ddd"))) {
        return "yyyy-MM-dd";
    }
    return pattern.toStdString();
}
