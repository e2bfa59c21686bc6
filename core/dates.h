// SPDX-License-Identifier: MIT
// Proleptic Gregorian calendar arithmetic on plain integers.
#pragma once

// Days since 1970-01-01 for a civil date (month 1..12).
long long DaysFromCivil(int year, int month, int day);
// The civil date of a day count since 1970-01-01.
void CivilFromDays(long long days, int& year, int& month, int& day);
// The date `days` days after (or before) the given one.
void AddDays(int& year, int& month, int& day, int days);
