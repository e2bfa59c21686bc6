// SPDX-License-Identifier: MIT
// The runtime's long-time and short-date texts, built from what the user's locale asks for.
#pragma once

#include <string>
#include <string_view>

struct LocalDateTime;

struct LongTimeFormat
{
    // Where a 12-hour locale puts its AM/PM marker; None means a 24-hour clock.
    enum class Marker { None, Leading, Trailing };

    Marker marker = Marker::None;
    bool hourLeadingZero = true;
    std::string separator = ":";
    std::string amText = "AM";
    std::string pmText = "PM";
};

// Optional marker and blank, hour, separator, two-digit minutes, separator, two-digit seconds,
// optional blank and marker. Never a zone name.
std::string FormatLongTime(const LongTimeFormat& format, const LocalDateTime& time);

// hh<sep>mm<sep>ss on the 24-hour clock with leading zeros, whatever the locale's clock is.
std::string Format24HourTime(const LocalDateTime& time, std::string_view separator = ":");

// Short-date pattern letters: d, dd (day), M, MM (month), yy, yyyy (year; y and yyy as yyyy);
// text in single quotes ('' for a quote) and every other character are copied as they stand.
std::string FormatShortDate(std::string_view pattern, int year, int month, int day);

// The long-time format the runtime builds from a locale's time pattern: where the AM/PM marker stands
// (any of `markerLetters`), whether the hour has two digits, and the one separator character between
// hour and minutes (":" where the locale writes a word or nothing usable there).
LongTimeFormat LongTimeFormatFromPattern(std::string_view pattern, std::u32string_view markerLetters,
                                         const std::string& amText, const std::string& pmText);

// A locale's short-date pattern made fit for FormatShortDate: numeric (a pattern with month or day
// names gives ISO), and without the invisible direction marks some locales put between the fields:
// around "Date: " they would reorder the digits.
std::string ShortDatePatternFromPattern(std::string_view pattern);

// The first character between the fields of a short-date pattern; "/" when it has none.
std::string DateSeparatorOfPattern(std::string_view pattern);
