// SPDX-License-Identifier: MIT
#include "unit1.h"

#include "bell.h"
#include "dates.h"
#include "localeformats.h"
#include "settings.h"
#include "sysutils.h"
#include "tapplication.h"
#include "tgauge.h"
#include "tpopupmenu.h"
#include "tshape.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>

TForm1* Form1 = nullptr;

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

QAction* makeItem(QObject* parent, const char* name, const QString& caption, bool checkable = false)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(checkable);
    return action;
}

} // namespace

TForm1::TForm1(TimeSource& clock, ExecPlatform& launcher, QWidget* parent)
    : TForm(parent), m_clock(clock), m_launcher(launcher)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tavrin 1.0"));
    setClientSize(122, 77);
    move(366, 261);

    Label1 = makeLabel(this, "Label1", 8, 8);
    Label2 = makeLabel(this, "Label2", 8, 32);
    Label3 = makeLabel(this, "Label3", 8, 56);
    // The changing lines get one line's height and the rest of the window's width once, so a new
    // text is never measured: sizing a label to its text lays the text out three times over.
    for (QLabel* label : { Label1, Label2, Label3 }) {
        label->resize(width() - label->x(), label->fontMetrics().height());
    }
    Gauge1 = new TGauge(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(32, 98, 57, 57);
    Gauge1->setMinValue(0);
    Gauge1->setMaxValue(1000);
    Gauge1->setProgress(0);
    Label4 = makeLabel(this, "Label4", 58, 80, QStringLiteral("0"));
    Label5 = makeLabel(this, "Label5", 52, 160, QStringLiteral("500"));
    Label6 = makeLabel(this, "Label6", 94, 120, QStringLiteral("250"));
    Label7 = makeLabel(this, "Label7", 10, 120, QStringLiteral("750"));
    Shape1 = new TShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(108, 2, 10, 10);
    Shape1->setShape(TShape::Shape::Circle);
    Shape1->setBrushColor(Qt::red);
    Shape1->setPenColor(Qt::red);
    Shape1->hide();
    Shape1->setAccessibleName(QStringLiteral("Bell armed"));
    // The dial takes its accessible name from the Internet Time line, so the two never disagree and
    // the dial costs the tick nothing extra.
    Label2->setBuddy(Gauge1);

    // One-shot, re-armed by every tick for just past the next whole second: a free-running 1000 ms
    // timer drifts against the clock and now and then skips or repeats a second.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Mode11 = makeItem(this, "Mode11", QStringLiteral("Digital"), true);
    Mode11->setChecked(true);
    Mode21 = makeItem(this, "Mode21", QStringLiteral("Digital && Analog"), true);
    About1 = makeItem(this, "About1", QStringLiteral("About"));
    EinstellungBMT1 = makeItem(this, "EinstellungBMT1", QStringLiteral("Time Option BMT"));
    Wecken1 = makeItem(this, "Wecken1", QStringLiteral("Bell"));
    Ende1 = makeItem(this, "Ende1", QStringLiteral("Quit"));
    PopupMenu1->addAction(Mode11);
    PopupMenu1->addAction(Mode21);
    PopupMenu1->addAction(About1);
    PopupMenu1->addAction(EinstellungBMT1);
    PopupMenu1->addAction(Wecken1);
    PopupMenu1->addAction(Ende1, true);
    connect(Mode11, &QAction::triggered, this, &TForm1::Mode11Click);
    connect(Mode21, &QAction::triggered, this, &TForm1::Mode21Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(EinstellungBMT1, &QAction::triggered, this, &TForm1::EinstellungBMT1Click);
    connect(Wecken1, &QAction::triggered, this, &TForm1::Wecken1Click);
    connect(Ende1, &QAction::triggered, this, &TForm1::Ende1Click);

    // The hint shows wherever the pointer rests, labels and dial included.
    const QString hint = QStringLiteral("Right Mouse Button for Menu");
    setToolTip(hint);
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->setToolTip(hint);
    }

    readFormats();
    FormCreate();
    Timer1->start(MsUntilNextTick(m_clock.now().millisecond));
}

TForm1::~TForm1()
{
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::FormCreate()
{
    BellOn = false;
    AlarmByBeat = false;
}

void TForm1::readFormats()
{
    m_timeFormat = LongTimeFormatFromLocale(locale());
    m_datePattern = ShortDatePatternFromLocale(locale());
}

void TForm1::updateLabel(QLabel* label, std::string& shown, const std::string& text)
{
    if (text == shown) {
        return;
    }
    shown = text;
    label->setText(QString::fromStdString(text));
}

void TForm1::Timer1Timer()
{
    Application->Protect([this] {
        const LocalDateTime now = m_clock.now();
        // Re-armed first, so an error later in the tick never stops the clock.
        Timer1->start(MsUntilNextTick(now.millisecond));
        if (now.sameSecond(m_lastTick)) {
            return; // woken a little early: this second has been shown already
        }
        m_lastTick = now;

        // The computation reads fixed positions, so it gets the 24-hour form whatever the locale
        // shows; the label shows the user's own format.
        const TInternetTime time = ComputeInternetTime(Format24HourTime(now), BmtOffset);
        Gauge1->setProgress(time.Beat);
        updateLabel(Label1, m_label1Text, FormatLongTime(m_timeFormat, now));
        m_nextText.assign("Internet Time @ ").append(IntToStr(time.Beat));
        updateLabel(Label2, m_label2Text, m_nextText);
        int year = now.year, month = now.month, day = now.day;
        AddDays(year, month, day, time.DayShift);
        m_nextText.assign("Date: ").append(FormatShortDate(m_datePattern, year, month, day));
        updateLabel(Label3, m_label3Text, m_nextText);

        if (BellOn) {
            Shape1->show();
            CheckBell(time, now);
        } else {
            Shape1->hide();
        }
    });
}

void TForm1::CheckBell(const TInternetTime& time, const LocalDateTime& now)
{
    const bool due = AlarmByBeat ? AlarmBeatMatches(AlarmBeat, time.Beat)
                                 : AlarmTimeMatches(AlarmTime, now, m_timeFormat.separator);
    if (due) {
        RingBell();
    }
}

void TForm1::RingBell()
{
    if (m_ringing) {
        return;
    }
    m_ringing = true;
    TExecHandle handle = 0;
    try {
        handle = ExecFile(m_launcher, Application->Handle(), "open", AlarmFile, "", "c:\\", 5);
    } catch (...) {
        // The box is shown while the ring is still marked as running, so the ticks its loop delivers
        // don't start another ring; the bell stays armed and the next matching tick tries again.
        Application->HandleException(std::current_exception());
        m_ringing = false;
        return;
    }
    CloseExecHandle(m_launcher, handle);
    BellOn = false;
    m_ringing = false;
}

void TForm1::setOuterHeight(int height)
{
    const int frame = frameGeometry().height() - geometry().height();
    setFixedHeight(height - frame);
}

void TForm1::Mode11Click()
{
    Application->Protect([this] {
        setOuterHeight(104);
        Mode11->setChecked(true);
        Mode21->setChecked(false);
    });
}

void TForm1::Mode21Click()
{
    Application->Protect([this] {
        setOuterHeight(208);
        Mode11->setChecked(false);
        Mode21->setChecked(true);
    });
}

void TForm1::About1Click()
{
    Application->Protect([] {
        if (Form3) {
            Form3->Show();
        }
    });
}

void TForm1::EinstellungBMT1Click()
{
    Application->Protect([] {
        if (Form2) {
            Form2->Show();
        }
    });
}

void TForm1::Wecken1Click()
{
    Application->Protect([] {
        if (Form4) {
            Form4->Show();
        }
    });
}

void TForm1::Ende1Click()
{
    Application->Protect([] {
        if (Form1) {
            Form1->Close();
        }
    });
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        readFormats();
    }
    TForm::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The main window's close ends the program; the dialogs go with it.
    event->accept();
    QCoreApplication::quit();
}
