// SPDX-License-Identifier: MIT
// The values the windows share. Written only by the dialogs' OK buttons (and the bell when it rings),
// read by the tick; one UI thread, so no locks. Nothing is kept between runs.
#pragma once

#include <cstdint>
#include <string>

// Whole hours from local time to BMT.
extern std::int32_t BmtOffset;
// The clock text the bell waits for, as taken from the time field (blanks where nothing was typed).
extern std::string AlarmTime;
// The three digit positions of the beat field, blanks included.
extern std::string AlarmBeat;
// The document, program or address the bell opens.
extern std::string AlarmFile;
extern bool AlarmByBeat;
extern bool BellOn;

// Start values, as after a fresh start.
void ResetSharedSettings();
