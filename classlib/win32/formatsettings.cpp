// SPDX-License-Identifier: MIT
// The regional settings on Win32, read from the user's locale the way the runtime reads them: the long
// time from the clock's separate settings (12/24 hours, leading zero, separator, marker and its place),
// the short date from its pattern.
#include "formatsettings.h"

#include "win32peer.h"

#include <optional>

namespace {

std::optional<std::wstring> localeText(LCTYPE type)
{
    wchar_t buffer[128] = {};
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, static_cast<int>(std::size(buffer)));
    if (length <= 0) {
        return std::nullopt;
    }
    return std::wstring(buffer);
}

std::optional<int> localeNumber(LCTYPE type)
{
    const std::optional<std::wstring> text = localeText(type);
    if (!text || text->empty() || (*text)[0] < L'0' || (*text)[0] > L'9') {
        return std::nullopt;
    }
    return (*text)[0] - L'0';
}

} // namespace

namespace Backend {

TFormatSettings ReadFormatSettings()
{
    TFormatSettings settings;
    const std::string am = Win32::Narrow(localeText(LOCALE_S1159).value_or(L"AM"));
    const std::string pm = Win32::Narrow(localeText(LOCALE_S2359).value_or(L"PM"));

    const std::optional<int> clock = localeNumber(LOCALE_ITIME);
    const std::optional<int> leadingZero = localeNumber(LOCALE_ITLZERO);
    const std::optional<int> markerFirst = localeNumber(LOCALE_ITIMEMARKPOSN);
    const std::optional<std::wstring> separator = localeText(LOCALE_STIME);
    if (clock && leadingZero && separator) {
        LongTimeFormat& time = settings.LongTime;
        time.marker = *clock == 1          ? LongTimeFormat::Marker::None
            : markerFirst.value_or(0) == 1 ? LongTimeFormat::Marker::Leading
                                           : LongTimeFormat::Marker::Trailing;
        time.hourLeadingZero = *leadingZero != 0;
        // One character, as the runtime takes it; ":" where the locale gives none.
        time.separator = separator->empty() ? std::string(":") : Win32::Narrow(separator->substr(0, 1));
        time.amText = am;
        time.pmText = pm;
    } else if (const std::optional<std::wstring> pattern = localeText(LOCALE_STIMEFORMAT)) {
        // A locale without the old separate settings: its pattern, with "t" for the marker.
        settings.LongTime = LongTimeFormatFromPattern(Win32::Narrow(*pattern), U"t", am, pm);
    }

    if (const std::optional<std::wstring> pattern = localeText(LOCALE_SSHORTDATE)) {
        settings.ShortDatePattern = ShortDatePatternFromPattern(Win32::Narrow(*pattern));
    }
    return settings;
}

} // namespace Backend
