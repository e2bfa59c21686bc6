// SPDX-License-Identifier: MIT
#include "formats.h"

#include "clock.h"

namespace {

void appendTwoDigits(std::string& out, int value)
{
    value = value < 0 ? 0 : value % 100;
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

void appendNumber(std::string& out, int value, int minDigits)
{
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    if (value < 0) {
        out += '-';
    }
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) {
        out += '0';
    }
    out += digits;
}

} // namespace

std::string FormatLongTime(const LongTimeFormat& format, const LocalDateTime& time)
{
    // No reserve: every format fits the string's own 15-byte buffer, so the text costs no allocation.
    std::string out;
    const bool twelveHour = format.marker != LongTimeFormat::Marker::None;
    const std::string& marker = time.hour < 12 ? format.amText : format.pmText;
    if (format.marker == LongTimeFormat::Marker::Leading) {
        out += marker;
        out += ' ';
    }
    int hour = time.hour;
    if (twelveHour) {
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
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        if (c == '\'') {
            // Quoted text; a doubled quote stands for one quote.
            if (run >= 2) {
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
            i = j + 1;
            continue;
        }
        switch (c) {
        case 'd':
            appendNumber(out, day, run >= 2 ? 2 : 1);
            break;
        case 'M':
            appendNumber(out, month, run >= 2 ? 2 : 1);
            break;
        case 'y':
            if (run == 2) {
                appendTwoDigits(out, ((year % 100) + 100) % 100);
            } else {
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
