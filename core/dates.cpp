// SPDX-License-Identifier: MIT
#include "dates.h"

// Eras of 400 years (146097 days) make the leap rules periodic; March-based years put the leap day last.
long long DaysFromCivil(int year, int month, int day)
{
    const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    // Subtracting 399 first turns the truncating division into a floor, so y = -1 falls in era -1
    // and yoe stays within 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (month + 9) % 12;
    // Days before the month, then the day: April has mp 1, and (153 + 2) / 5 = 31, the length of
    // March.
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long days, int& year, int& month, int& day)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    // The corrections take the leap days out: doe 1460, the first leap day, gives (1460 - 1) / 365
    // = 3, not 4.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

void AddDays(int& year, int& month, int& day, int days)
{
    CivilFromDays(DaysFromCivil(year, month, day) + days, year, month, day);
}
