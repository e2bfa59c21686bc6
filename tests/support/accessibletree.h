// SPDX-License-Identifier: MIT
// What a screen reader finds in the four windows, one row per window and control: the tests of every
// backend walk their platform's accessible tree with the windows shown and check it against these rows,
// each translating the role and the state into its platform's terms. A control's place in the tree is
// its place among the program's controls (the radio buttons of a group box are its children), or the
// group it is made a member of. The main window is in its small mode, "Digital": the dial and its marks
// lie below its edge.
#pragma once

#include "clock.h"
#include "taccessible.h"

#include <cstdint>

// The instant the rows are written for: noon with no BMT offset, beat 500.
inline constexpr LocalDateTime AccessibleTreeInstant { 2026, 12, 15, 12, 0, 0, 5 };

// The states a row speaks for; every other state is the platform's business.
enum AccessibleState : std::uint8_t {
    NoState = 0,
    Checked = 1,
    ReadOnly = 2,
    Invisible = 4,
    // The window's default button.
    DefaultButton = 8,
};

struct AccessibleRow
{
    const char* window; // the form's name
    const char* control; // the control's name; empty for the window itself
    TAccessibleRole role;
    // Null: what the control shows, which follows the clock and the locale's formats.
    const char* name;
    unsigned state;
    // Null: no value at all.
    const char* value;
};

// clang-format off
inline constexpr AccessibleRow AccessibleTree[] = {
    { "Form1", "",        TAccessibleRole::Window,       "Tavrin 1.0",          NoState,   nullptr },
    { "Form1", "Label1",  TAccessibleRole::StaticText,   nullptr,               ReadOnly,  nullptr },
    { "Form1", "Label2",  TAccessibleRole::StaticText,   "Internet Time @ 500", ReadOnly,  nullptr },
    { "Form1", "Label3",  TAccessibleRole::StaticText,   nullptr,               ReadOnly,  nullptr },
    // Named by the Internet Time line; its value is the beat, not the drawn percent.
    { "Form1", "Gauge1",  TAccessibleRole::ProgressBar,  "Internet Time @ 500", ReadOnly | Invisible, "500" },
    { "Form1", "Label4",  TAccessibleRole::StaticText,   "0",                   ReadOnly | Invisible, nullptr },
    { "Form1", "Label5",  TAccessibleRole::StaticText,   "500",                 ReadOnly | Invisible, nullptr },
    { "Form1", "Label6",  TAccessibleRole::StaticText,   "250",                 ReadOnly | Invisible, nullptr },
    { "Form1", "Label7",  TAccessibleRole::StaticText,   "750",                 ReadOnly | Invisible, nullptr },
    // Shown only while the bell is armed.
    { "Form1", "Shape1",  TAccessibleRole::Graphic,      "Bell armed",          Invisible, nullptr },

    { "Form2", "",        TAccessibleRole::Window,       "BMT",                            NoState,       nullptr },
    { "Form2", "label1",  TAccessibleRole::StaticText,   "Timedifference to BMT ",         ReadOnly,      nullptr },
    { "Form2", "Label2",  TAccessibleRole::StaticText,   "(Centraleurope +/- 0 hours)",    ReadOnly,      nullptr },
    { "Form2", "Edit1",   TAccessibleRole::EditableText, "Time difference to BMT",         NoState,       "0" },
    { "Form2", "BitBtn1", TAccessibleRole::PushButton,   "OK",                             DefaultButton, nullptr },

    { "Form3", "",        TAccessibleRole::Window,       "About Tavrin 1.0",                                   NoState,       nullptr },
    { "Form3", "label1",  TAccessibleRole::StaticText,   "Tavrin 1.0 - freeware, 2026, the Tavrin authors",    ReadOnly,      nullptr },
    { "Form3", "Label11", TAccessibleRole::StaticText,   "CLICK BLUE LINKS",                                   ReadOnly,      nullptr },
    { "Form3", "Label2",  TAccessibleRole::StaticText,   "For more Information on global Internettime see ",   ReadOnly,      nullptr },
    { "Form3", "Label8",  TAccessibleRole::Link,         "https://beat.example",                               NoState,       nullptr },
    { "Form3", "Label3",  TAccessibleRole::StaticText,
      "Use BMT Option to set your time difference to Basel, Swiss. (no save Option at the moment)",            ReadOnly,      nullptr },
    { "Form3", "Label4",  TAccessibleRole::StaticText,   "If you like and use the program sent an email to: ", ReadOnly,      nullptr },
    { "Form3", "Label7",  TAccessibleRole::Link,         "tavrin@example.org",                                 NoState,       nullptr },
    { "Form3", "Label5",  TAccessibleRole::StaticText,   "The Tavrin homepage is ",                            ReadOnly,      nullptr },
    { "Form3", "Label6",  TAccessibleRole::Link,         "https://tavrin.example.org",                         NoState,       nullptr },
    { "Form3", "BitBtn1", TAccessibleRole::PushButton,   "OK",                                                 DefaultButton, nullptr },
    { "Form3", "Label9",  TAccessibleRole::StaticText,   "Tavrin is powered by",                               ReadOnly,      nullptr },
    { "Form3", "Image1",  TAccessibleRole::Graphic,      "Sponsor logo",                                       NoState,       nullptr },
    { "Form3", "Label10", TAccessibleRole::StaticText,   "Good time, every beat.",                             ReadOnly,      nullptr },
    { "Form3", "Label12", TAccessibleRole::Link,         "https://sponsor.example",                            NoState,       nullptr },

    { "Form4", "",             TAccessibleRole::Window,       "Bell",                                  NoState,       nullptr },
    { "Form4", "GroupBox1",    TAccessibleRole::Grouping,     "Ring the Bell",                         NoState,       nullptr },
    // Without a caption: the field beside each says what it is, and the form names the button.
    { "Form4", "RadioButton1", TAccessibleRole::RadioButton,  "Ring at a clock time",                  Checked,       nullptr },
    { "Form4", "MaskEdit1",    TAccessibleRole::EditableText, "Clock time",                            NoState,       "__:__:__" },
    { "Form4", "RadioButton2", TAccessibleRole::RadioButton,  "Ring at an Internet Time beat",         NoState,       nullptr },
    { "Form4", "MaskEdit2",    TAccessibleRole::EditableText, "Beat",                                  NoState,       "@ ___" },
    { "Form4", "GroupBox2",    TAccessibleRole::Grouping,     "Bell",                                  NoState,       nullptr },
    { "Form4", "RadioButton3", TAccessibleRole::RadioButton,  "on",                                    NoState,       nullptr },
    { "Form4", "RadioButton4", TAccessibleRole::RadioButton,  "off",                                   Checked,       nullptr },
    { "Form4", "Label1",       TAccessibleRole::StaticText,   "On Bell start",                         ReadOnly,      nullptr },
    { "Form4", "Edit1",        TAccessibleRole::EditableText, "On Bell start",                         NoState,       "" },
    { "Form4", "Label2",       TAccessibleRole::StaticText,   "e.g. C:\\windows\\desktop\\morning.mp3", ReadOnly,     nullptr },
    { "Form4", "BitBtn1",      TAccessibleRole::PushButton,   "OK",                                    DefaultButton, nullptr },
};
// clang-format on
