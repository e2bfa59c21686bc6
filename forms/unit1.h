// SPDX-License-Identifier: MIT
// The main window: local time, Internet Time, BMT date, the pie dial, the bell's dot and the menu.
#pragma once

#include "clock.h"
#include "executil.h"
#include "formats.h"
#include "internettime.h"
#include "tform.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <string>

class ExecPlatform;
class TGauge;
class TPopupMenu;
class TShape;

class TForm1 : public TForm
{
    Q_OBJECT

public:
    explicit TForm1(TimeSource& clock = DefaultTimeSource(), ExecPlatform& launcher = DefaultExecPlatform(),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TGauge* Gauge1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    TShape* Shape1;
    QTimer* Timer1;
    TPopupMenu* PopupMenu1;
    QAction* Mode11;
    QAction* Mode21;
    QAction* About1;
    QAction* EinstellungBMT1;
    QAction* Wecken1;
    QAction* Ende1;

public slots:
    void FormCreate();
    void Timer1Timer();
    void Mode11Click();
    void Mode21Click();
    void About1Click();
    void EinstellungBMT1Click();
    void Wecken1Click();
    void Ende1Click();

    // The bell stage of the tick, while the bell is on.
    void CheckBell(const TInternetTime& time, const LocalDateTime& now);
    // Opens the alarm file and turns the bell off.
    void RingBell();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void readFormats();
    void setOuterHeight(int height);
    void updateLabel(QLabel* label, std::string& shown, const std::string& text);

    TimeSource& m_clock;
    ExecPlatform& m_launcher;
    LongTimeFormat m_timeFormat;
    std::string m_datePattern;
    // The second shown last; month 0 matches no real second, so the first tick always shows.
    LocalDateTime m_lastTick { 0, 0, 0, 0, 0, 0, 0 };
    // Set while a ring is inside the launcher or its error box, whose loops keep delivering ticks.
    bool m_ringing = false;
    std::string m_label1Text;
    std::string m_label2Text;
    std::string m_label3Text;
    // Where a label's next text is put together; keeps its capacity, so a tick allocates nothing.
    std::string m_nextText;
};

extern TForm1* Form1;
