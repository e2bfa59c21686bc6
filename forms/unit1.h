// SPDX-License-Identifier: MIT
// The main window: local time, Internet Time, BMT date, the pie dial, the bell's dot and the menu.
#pragma once

#include "clock.h"
#include "executil.h"
#include "internettime.h"
#include "tform.h"

#include <string>

class ExecPlatform;
class TGauge;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TShape;
class TTimer;

class TForm1 : public TForm
{
public:
    TForm1(TimeSource& clock, ExecPlatform& launcher);
    ~TForm1() override;

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TGauge* Gauge1;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TShape* Shape1;
    TTimer* Timer1;
    TPopupMenu* PopupMenu1;
    TMenuItem* Mode11;
    TMenuItem* Mode21;
    TMenuItem* About1;
    TMenuItem* EinstellungBMT1;
    TMenuItem* Wecken1;
    TMenuItem* Ende1;

    void FormCreate();
    void Timer1Timer();
    void Mode11Click();
    void Mode21Click();
    void About1Click();
    void EinstellungBMT1Click();
    void Wecken1Click();
    void Ende1Click();

    // The bell stage of the tick, while the bell is on: the alarm is looked for at every second since the
    // tick before, `previous`, up to `now`.
    void CheckBell(const LocalDateTime& previous, const LocalDateTime& now);
    // Opens the alarm file and turns the bell off.
    void RingBell();

private:
    TimeSource& m_clock;
    ExecPlatform& m_launcher;
    // The second shown last; month 0 matches no real second, so the first tick always shows.
    LocalDateTime m_lastTick { 0, 0, 0, 0, 0, 0, 0 };
    // Set while a ring is inside the launcher or its error box, whose loops keep delivering ticks.
    bool m_ringing = false;
    // Where a label's next text is put together; keeps its capacity, so a tick allocates nothing.
    std::string m_nextText;
    int m_formatsListener = 0;
};

extern TForm1* Form1;
