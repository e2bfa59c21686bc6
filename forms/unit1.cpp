// SPDX-License-Identifier: MIT
#include "unit1.h"

#include "bell.h"
#include "dates.h"
#include "formatsettings.h"
#include "settings.h"
#include "sysutils.h"
#include "tapplication.h"
#include "tgauge.h"
#include "tlabel.h"
#include "tpopupmenu.h"
#include "tshape.h"
#include "ttimer.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"

TForm1* Form1 = nullptr;

namespace {

TMenuItem* makeItem(TComponent* owner, const char* name, const char* caption)
{
    auto* item = new TMenuItem(owner, caption);
    item->SetName(name);
    return item;
}

// The three lines as wide as they get in the user's formats (a two-digit hour with either marker, a
// two-digit day and month), so the window makes room for them before the first tick, in a wider font too.
void setLineSamples(TForm1& form)
{
    const TFormatSettings& formats = FormatSettings();
    form.Label1->SetSampleTexts({ FormatLongTime(formats.LongTime, { 2028, 12, 28, 10, 58, 58, 0 }),
                                  FormatLongTime(formats.LongTime, { 2028, 12, 28, 22, 58, 58, 0 }) });
    form.Label2->SetSampleTexts({ "Internet Time @ 999" });
    form.Label3->SetSampleTexts({ "Date: " + FormatShortDate(formats.ShortDatePattern, 2028, 12, 28) });
}

} // namespace

TForm1::TForm1(TimeSource& clock, ExecPlatform& launcher) : m_clock(clock), m_launcher(launcher)
{
    SetName("Form1");
    SetCaption("Tavrin 1.0");
    SetClientSize(122, 77);
    // "Digital" is 104 pixels high outside around this client area: the other 27 were the design's title
    // bar and frame. Where the platform shows no frame, the mode heights leave that much out all the same.
    SetDesignedFrame({ 0, 104 - 77 });
    SetDesignedPlace(366, 261);

    // The changing lines get one line's height and the rest of the window's width once, so a new text
    // is never measured: sizing a label to its text lays the text out three times over.
    Label1 = Designed(new TLabel(this), "Label1", 8, 8, 114, 13);
    Label2 = Designed(new TLabel(this), "Label2", 8, 32, 114, 13);
    Label3 = Designed(new TLabel(this), "Label3", 8, 56, 114, 13);
    Gauge1 = Designed(new TGauge(this), "Gauge1", 32, 98, 57, 57);
    Gauge1->SetMinValue(0);
    Gauge1->SetMaxValue(1000);
    Gauge1->SetProgress(0);
    // The dial's marks: 0 above, 250 to the right, 500 below, 750 to the left.
    Label4 = Designed(new TLabel(this, "0"), "Label4", 58, 80, 0, 13);
    Label5 = Designed(new TLabel(this, "500"), "Label5", 52, 160, 0, 13);
    Label6 = Designed(new TLabel(this, "250"), "Label6", 94, 120, 0, 13);
    Label7 = Designed(new TLabel(this, "750"), "Label7", 10, 120, 0, 13);
    for (TLabel* mark : { Label4, Label5, Label6, Label7 }) {
        mark->SetAutoSize(true);
    }
    Shape1 = Designed(new TShape(this), "Shape1", 108, 2, 10, 10);
    Shape1->SetShape(TShape::Kind::Circle);
    Shape1->SetBrushColor(clRed);
    Shape1->SetPenColor(clRed);
    Shape1->Hide();
    Shape1->SetAccessibleName("Bell armed");
    // The dial takes its accessible name from the Internet Time line, so the two never disagree and
    // the dial costs the tick nothing extra.
    Label2->SetFocusControl(Gauge1);

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->OnTimer = [this] { Timer1Timer(); };

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    Mode11 = makeItem(this, "Mode11", "Digital");
    Mode11->SetChecked(true);
    Mode21 = makeItem(this, "Mode21", "Digital && Analog");
    // The two modes are read out with their check; the other items are commands.
    Mode11->SetCheckItem(true);
    Mode21->SetCheckItem(true);
    About1 = makeItem(this, "About1", "About");
    EinstellungBMT1 = makeItem(this, "EinstellungBMT1", "Time Option BMT");
    Wecken1 = makeItem(this, "Wecken1", "Bell");
    Ende1 = makeItem(this, "Ende1", "Quit");
    // "Quit" heads a second column of its own.
    Ende1->SetBreak(true);
    for (TMenuItem* item : { Mode11, Mode21, About1, EinstellungBMT1, Wecken1, Ende1 }) {
        PopupMenu1->Add(item);
    }
    Mode11->OnClick = [this] { Mode11Click(); };
    Mode21->OnClick = [this] { Mode21Click(); };
    About1->OnClick = [this] { About1Click(); };
    EinstellungBMT1->OnClick = [this] { EinstellungBMT1Click(); };
    Wecken1->OnClick = [this] { Wecken1Click(); };
    Ende1->OnClick = [this] { Ende1Click(); };
    SetPopupMenu(PopupMenu1);

    // The hint shows wherever the pointer rests, labels and dial included.
    const std::string hint = "Right Mouse Button for Menu";
    SetHint(hint);
    for (TControl* child : Controls()) {
        child->SetHint(hint);
    }

    setLineSamples(*this);
    // A new format may run wider: the layout is measured again.
    m_formatsListener = AddFormatSettingsListener([this] {
        setLineSamples(*this);
        ScaleToContent();
    });

    FormCreate();
    // One timer event just past each whole second of the clock, re-aimed whenever a tick lands off time:
    // left alone, a 1000 ms timer drifts against the clock and now and then skips or repeats a second.
    Timer1->SetInterval(MsUntilNextTick(m_clock.now().millisecond));
}

TForm1::~TForm1()
{
    RemoveFormatSettingsListener(m_formatsListener);
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::FormCreate()
{
    BellOn = false;
    AlarmByBeat = false;
}

void TForm1::Timer1Timer()
{
    Application->Protect([this] {
        const LocalDateTime now = m_clock.now();
        // Re-aimed first, so an error later in the tick never stops the clock.
        Timer1->SetInterval(NextTickInterval(now.millisecond));
        if (now.sameSecond(m_lastTick)) {
            return; // woken a little early: this second has been shown already
        }
        const LocalDateTime previous = m_lastTick;
        m_lastTick = now;

        // The computation reads fixed positions, so it gets the 24-hour form whatever the locale
        // shows; the label shows the user's own format.
        const TFormatSettings& formats = FormatSettings();
        const TInternetTime time = ComputeInternetTime(Format24HourTime(now), BmtOffset);
        Gauge1->SetProgress(time.Beat);
        Label1->SetCaption(FormatLongTime(formats.LongTime, now));
        m_nextText.assign("Internet Time @ ").append(IntToStr(time.Beat));
        Label2->SetCaption(m_nextText);
        int year = now.year, month = now.month, day = now.day;
        AddDays(year, month, day, time.DayShift);
        m_nextText.assign("Date: ").append(FormatShortDate(formats.ShortDatePattern, year, month, day));
        Label3->SetCaption(m_nextText);

        if (BellOn) {
            Shape1->Show();
            CheckBell(previous, now);
        } else {
            Shape1->Hide();
        }
    });
}

void TForm1::CheckBell(const LocalDateTime& previous, const LocalDateTime& now)
{
    // A late tick answers for every second it skipped too, so a pause or a suspend can't skip the bell.
    const bool due = AlarmByBeat ? AlarmBeatReached(AlarmBeat, BmtOffset, previous, now)
                                 : AlarmTimeReached(AlarmTime, previous, now, FormatSettings().LongTime.separator);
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

void TForm1::Mode11Click()
{
    Application->Protect([this] {
        // Never taller than the designed client area, which ends above the dial: where the platform's frame
        // is thinner than the design's, or does not grow with a scaled layout, 104 alone would let the
        // dial's top in.
        SetOuterHeight(104, ClientHeight());
        Mode11->SetChecked(true);
        Mode21->SetChecked(false);
    });
}

void TForm1::Mode21Click()
{
    Application->Protect([this] {
        SetOuterHeight(208);
        Mode11->SetChecked(false);
        Mode21->SetChecked(true);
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
