// SPDX-License-Identifier: MIT
#include "formats.h"

#include "clock.h"
#include "unicode.h"

#include <algorithm>

namespace {

void appendTwoDigits(std::string& out, int value)
{
    // Negative values become 0 and higher digits are cut off, so exactly two digits come out: 123
    // gives 23.
    value = value < 0 ? 0 : value % 100;
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

void appendNumber(std::string& out, int value, int minDigits)
{
    // Widened before the sign is changed, because the smallest int has no positive counterpart.
    // The sign does not count towards minDigits: -5 with 4 digits gives -0005.
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    if (value < 0) {
        out += '-';
    }
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) {
        out += '0';
    }
    out += digits;
}

bool isBlank(char32_t c)
{
    // Besides space and tab these are the no-break space, the narrow no-break space and the thin
    // space.
    return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x202F || c == 0x2009;
}

bool isDirectionMark(char32_t c)
{
    // The left-to-right, right-to-left and Arabic letter marks, then the embedding and override
    // controls, then the isolates.
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

// A separator the runtime can take: ASCII punctuation, or one of the few other marks locales put
// between hours and minutes. Any other character outside ASCII is taken for part of a word.
bool isSeparatorMark(char32_t c)
{
    if (c < 0x80) {
        return c > U' ' && c != 0x7F && !isAsciiLetterOrDigit(c);
    }
    // Middle dot, ratio sign, fullwidth colon and fullwidth full stop.
    return c == 0x00B7 || c == 0x2236 || c == 0xFF1A || c == 0xFF0E;
}

// The first unquoted occurrence at or after `from` of any of the letters; -1 when there is none.
long findToken(const std::u32string& pattern, std::u32string_view letters, long from = 0)
{
    bool quoted = false;
    // The scan starts at 0 even when `from` is later, since only the quotes before `from` tell
    // whether that place is inside quoted text.
    for (long i = 0; i < static_cast<long>(pattern.size()); ++i) {
        const char32_t c = pattern[static_cast<std::size_t>(i)];
        if (c == U'\'') {
            quoted = !quoted;
        } else if (!quoted && i >= from && letters.find(c) != std::u32string_view::npos) {
            return i;
        }
    }
    return -1;
}

long tokenEnd(const std::u32string& pattern, long start)
{
    // `start` must be an index inside the pattern, so callers rule out a -1 from findToken first.
    // The result is one past the run.
    long end = start;
    while (end < static_cast<long>(pattern.size())
           && pattern[static_cast<std::size_t>(end)] == pattern[static_cast<std::size_t>(start)]) {
        ++end;
    }
    return end;
}

// The literal text between two tokens, quotes and blanks removed.
std::u32string literalBetween(const std::u32string& pattern, long from, long to)
{
    std::u32string text;
    for (long i = from; i < to && i < static_cast<long>(pattern.size()); ++i) {
        const char32_t c = pattern[static_cast<std::size_t>(i)];
        // Only the quote marks are dropped; the text inside them stays, so "H'h'mm" gives "h"
        // between its fields.
        if (c != U'\'' && !isBlank(c)) {
            text += c;
        }
    }
    return text;
}

} // namespace

LongTimeFormat LongTimeFormatFromPattern(std::string_view pattern, std::u32string_view markerLetters,
                                         const std::string& amText, const std::string& pmText)
{
    LongTimeFormat format;
    const std::u32string text = Utf8ToU32(pattern);
    const long hour = findToken(text, U"hH");
    if (hour < 0) {
        // Without an hour field the defaults stand: 24-hour clock, two-digit hour and a colon.
        return format;
    }
    const long hourEnd = tokenEnd(text, hour);
    format.hourLeadingZero = hourEnd - hour >= 2;
    // The marker alone decides between the clocks. A pattern with "h" but none of the marker
    // letters keeps Marker::None and is shown on the 24-hour clock.
    const long marker = findToken(text, markerLetters);
    if (marker >= 0) {
        format.marker = marker < hour ? LongTimeFormat::Marker::Leading : LongTimeFormat::Marker::Trailing;
        format.amText = amText;
        format.pmText = pmText;
    }
    // The runtime has one separator character; where a locale writes words between the fields
    // ("h", "시") the usual colon stands in.
    const long minute = findToken(text, U"m", hourEnd);
    // The search began at hourEnd, so a minute field found has an index above 0, while -1 leads to
    // the empty string. "HH.mm" has hourEnd 2 and minute 3, which gives "."; an empty or longer
    // literal leaves the colon.
    const std::u32string separator = minute > 0 ? literalBetween(text, hourEnd, minute) : std::u32string();
    if (separator.size() == 1 && isSeparatorMark(separator[0])) {
        format.separator = U32ToUtf8(separator);
    }
    return format;
}

std::string ShortDatePatternFromPattern(std::string_view pattern)
{
    if (pattern.find("MMM") != std::string_view::npos || pattern.find("ddd") != std::string_view::npos) {
        return "yyyy-MM-dd";
    }
    std::u32string text = Utf8ToU32(pattern);
    // The marks take several bytes in UTF-8, so they are removed while the text is held as whole
    // code points.
    text.erase(std::remove_if(text.begin(), text.end(), isDirectionMark), text.end());
    return text.empty() ? std::string("yyyy-MM-dd") : U32ToUtf8(text);
}

std::string DateSeparatorOfPattern(std::string_view pattern)
{
    for (const char32_t c : Utf8ToU32(pattern)) {
        // Pattern letters are skipped as ASCII letters, but a letter of another script counts as a
        // separator: "yyyy年M月d日" gives "年".
        if (!isAsciiLetterOrDigit(c) && c != U'\'' && !isBlank(c) && !isDirectionMark(c)) {
            return U32ToUtf8(std::u32string(1, c));
        }
    }
    return "/";
}

std::string FormatLongTime(const LongTimeFormat& format, const LocalDateTime& time)
{
    // No reserve: every format fits the string's own 15-byte buffer, so the text costs no allocation.
    std::string out;
    const bool twelveHour = format.marker != LongTimeFormat::Marker::None;
    // Chosen from the 24-hour value, before the reduction below makes 1 and 13 the same.
    const std::string& marker = time.hour < 12 ? format.amText : format.pmText;
    if (format.marker == LongTimeFormat::Marker::Leading) {
        out += marker;
        out += ' ';
    }
    int hour = time.hour;
    if (twelveHour) {
        // Hours 0 and 12 both leave 0 here and are shown as 12, while 13 becomes 1.
        hour %= 12;
        if (hour == 0) {
            hour = 12;
        }
    }
    if (format.hourLeadingZero || hour >= 10) {
        appendTwoDigits(out, hour);
    } else {
        out += static_cast<char>('0' + hour);
    }
    out += format.separator;
    appendTwoDigits(out, time.minute);
    out += format.separator;
    appendTwoDigits(out, time.second);
    if (format.marker == LongTimeFormat::Marker::Trailing) {
        out += ' ';
        out += marker;
    }
    return out;
}

std::string Format24HourTime(const LocalDateTime& time, std::string_view separator)
{
    std::string out;
    out.reserve(8 + 2 * separator.size());
    appendTwoDigits(out, time.hour);
    out += separator;
    appendTwoDigits(out, time.minute);
    out += separator;
    appendTwoDigits(out, time.second);
    return out;
}

std::string FormatShortDate(std::string_view pattern, int year, int month, int day)
{
    std::string out;
    out.reserve(pattern.size() + 4);
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        // A run of equal bytes is one token. Comparing bytes is enough, because no byte of a
        // multi-byte UTF-8 character equals a quote or a pattern letter.
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        if (c == '\'') {
            // Quoted text; a doubled quote stands for one quote.
            if (run >= 2) {
                // Each pair in the run gives one quote. An even run ends there; in an odd run the
                // last quote opens quoted text, so three in a row give one quote and then start a
                // literal.
                out.append(run / 2, '\'');
                if (run % 2 == 0) {
                    i += run;
                    continue;
                }
            }
            std::size_t j = i + run;
            while (j < pattern.size()) {
                if (pattern[j] == '\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                        out += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += pattern[j++];
            }
            // j is at the closing quote, or at the end of the pattern when there is none. In that
            // case the rest has been copied as text and i passes the end, which stops the loop.
            i = j + 1;
            continue;
        }
        switch (c) {
        case 'd':
            // Longer runs count as two letters, so "ddd" gives the padded day number and not a
            // name.
            appendNumber(out, day, run >= 2 ? 2 : 1);
            break;
        case 'M':
            appendNumber(out, month, run >= 2 ? 2 : 1);
            break;
        case 'y':
            if (run == 2) {
                // The second remainder brings negative years into 0..99: -1 gives 99, as 1999
                // does.
                appendTwoDigits(out, ((year % 100) + 100) % 100);
            } else {
                // Any run but two lands here and is padded to four digits, so the year 476 gives
                // 0476.
                appendNumber(out, year, 4);
            }
            break;
        default:
            out.append(pattern.substr(i, run));
            break;
        }
        i += run;
    }
    return out;
}
