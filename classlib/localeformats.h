// SPDX-License-Identifier: MIT
// Reads the long-time and short-date formats of a locale the way the runtime builds them.
#pragma once

#include "formats.h"

#include <QLocale>

#include <string>

LongTimeFormat LongTimeFormatFromLocale(const QLocale& locale);
// A pattern for FormatShortDate; numeric always (a pattern with month or day names falls back to ISO).
std::string ShortDatePatternFromLocale(const QLocale& locale);
