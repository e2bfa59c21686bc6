// SPDX-License-Identifier: MIT
// The runtime's time and date formats, read from the user's regional settings at first use and again
// whenever the platform announces a change of them.
#pragma once

#include "formats.h"

#include <functional>
#include <string>

struct TFormatSettings
{
    LongTimeFormat LongTime;
    // For FormatShortDate: numeric fields only.
    std::string ShortDatePattern = "yyyy-MM-dd";
    // The character between the first two fields of the short date.
    std::string DateSeparator = "-";
};

const TFormatSettings& FormatSettings();
// Reads the settings again from the platform, then tells every listener.
void UpdateFormatSettings();
// Listeners run after each update; the number returned removes one again.
int AddFormatSettingsListener(std::function<void()> listener);
void RemoveFormatSettingsListener(int id);
