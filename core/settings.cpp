// SPDX-License-Identifier: MIT
#include "settings.h"

// Holds the shared variables; their initialisers and ResetSharedSettings set the same start
// values, so change both together.
std::int32_t BmtOffset = 0;
std::string AlarmTime;
std::string AlarmBeat;
std::string AlarmFile;
bool AlarmByBeat = false;
bool BellOn = false;

void ResetSharedSettings()
{
    BmtOffset = 0;
    AlarmTime.clear();
    AlarmBeat.clear();
    AlarmFile.clear();
    AlarmByBeat = false;
    BellOn = false;
}
