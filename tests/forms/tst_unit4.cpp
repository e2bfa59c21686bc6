// SPDX-License-Identifier: MIT
#include "unit4.h"

#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "qthelpers.h"
#include "settings.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tmaskedit.h"
#include "tradiobutton.h"
#include "tshape.h"
#include "unit1.h"

#include <QLineEdit>
#include <QTest>

#include <array>
#include <functional>
#include <memory>

// Exercises TForm4, the bell dialog, together with TForm1, which does the ringing. Dialog tests
// type, click and press keys, then look at the shared settings AlarmTime, AlarmBeat, AlarmByBeat,
// AlarmFile and BellOn. Most ringing tests write those settings directly and tick the main form by
// hand over a fake clock, reading each ring from the fake launcher's request list. init resets the
// settings and locale, builds both forms and waits until the dialog is active, because focus and
// key handling depend on that.
class TestUnit4 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout();
    void okStoresTheFields_data();
    void okStoresTheFields();
    void ringing_data();
    void ringing();
    void ringsOncePerArming();
    void ringsAfterAPauseAcrossTheAlarm_data();
    void ringsAfterAPauseAcrossTheAlarm();
    void emptyFileStillDisarms();
    void raisingLauncherKeepsBellArmedWithoutStackingRings();
    void enterChecksTheTimeField();
    void aClickOnOkAfterAnUnfinishedTimeShowsOneBox();
    void escapeUndoesTheFieldThenClosesStoringNothing();
    void leavingAnIncompleteTimeIsRefused();
    void radioPairsKeepOneChecked_data();
    void radioPairsKeepOneChecked();
    void tabFollowsTheDesignedOrder();

private:
    // Types into a field the way a user does: focus it (which selects all), then keys.
    void type(TControl* field, const QString& keys);
    // Ticks once a second from `from` for `seconds` seconds; returns the seconds at which a launch happened.
    QStringList tickThrough(const LocalDateTime& from, int seconds);

    TApplication m_application;
    QStringList m_boxes;
    // Runs inside the replaced error box function, standing in for the work a real box's loop
    // would go on doing while it is open.
    std::function<void()> m_whileBoxOpen;
    FakeTimeSource m_clock;
    // Replaced in each init, so the request and handle lists start empty. It is declared before
    // the forms and therefore outlives them.
    std::unique_ptr<FakeExecPlatform> m_launcher;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm4> m_form4;
};

void TestUnit4::initTestCase()
{
    m_application.SetTitle("Tavrin");
}

void TestUnit4::init()
{
    ResetSharedSettings();
    // The clock label follows the locale, and ringing changes it; a fixed start keeps texts such
    // as "12:00:00" valid in the tests that follow.
    useLocale(QLocale::c());
    m_boxes.clear();
    // A callback left over from a test that stopped early would otherwise run in the next one,
    // with captured locals that are gone.
    m_whileBoxOpen = nullptr;
    TApplication::SetErrorBoxFunction([this](const std::string&, const std::string& message) {
        m_boxes << QString::fromStdString(message);
        // Called while the failing operation is still on the stack, just as with a modal box, so
        // ticks made here are truly nested.
        if (m_whileBoxOpen) {
            m_whileBoxOpen();
        }
    });
    m_clock.set({ 2026, 12, 15, 12, 0, 0, 5 });
    m_launcher = std::make_unique<FakeExecPlatform>();
    m_form1 = std::make_unique<TForm1>(m_clock, *m_launcher);
    Form1 = m_form1.get();
    m_form4 = std::make_unique<TForm4>();
    Form4 = m_form4.get();
    m_form4->Show();
    // If the dialog does not become active, init fails and the test function is not run.
    QVERIFY(QTest::qWaitForWindowActive(QtWidget(m_form4.get())));
}

void TestUnit4::cleanup()
{
    // The launcher stays until the next init replaces it, by which time both forms are gone.
    m_form4.reset();
    m_form1.reset();
    TApplication::ResetErrorBoxFunction();
}

void TestUnit4::type(TControl* field, const QString& keys)
{
    QWidget* widget = QtWidget(field);
    widget->setFocus(Qt::TabFocusReason);
    // The keys go to the widget whether or not it has the focus, so the focus is awaited first;
    // otherwise the field's handling on entry could come after the typing.
    QTRY_COMPARE(QApplication::focusWidget(), widget);
    QTest::keyClicks(widget, keys);
}

// Ticks first and advances afterwards, so the first tick is at `from` and the last at `from` plus
// seconds - 1. From 07:29:57 with 8 seconds the ticks run to 07:30:04, and the clock is left at
// 07:30:05.
QStringList TestUnit4::tickThrough(const LocalDateTime& from, int seconds)
{
    m_clock.set(from);
    QStringList rung;
    for (int i = 0; i < seconds; ++i) {
        const std::size_t before = m_launcher->shellExRequests.size();
        m_form1->Timer1Timer();
        // A launch shows as a longer request list, even when the launch fails. The label is read
        // after the tick, so it holds that tick's time in the current locale.
        if (m_launcher->shellExRequests.size() != before) {
            rung << text(m_form1->Label1);
        }
        m_clock.advanceSeconds(1);
    }
    return rung;
}

void TestUnit4::layout()
{
    TForm4& form = *m_form4;
    QCOMPARE(text(&form), QStringLiteral("Bell"));
    QCOMPARE(form.ClientWidth(), 273);
    QCOMPARE(form.ClientHeight(), 234);
    QCOMPARE(text(form.GroupBox1), QStringLiteral("Ring the Bell"));
    QCOMPARE(text(form.GroupBox2), QStringLiteral("Bell"));
    // An empty masked field is not an empty string: the separators and blanks stay in the text,
    // and that is what OK stores for an untouched time.
    QCOMPARE(QString::fromStdString(form.MaskEdit1->Text()), QStringLiteral("  :  :  "));
    QCOMPARE(QString::fromStdString(form.MaskEdit2->Text()), QStringLiteral("@    "));
    QVERIFY(form.RadioButton1->Checked());
    QVERIFY(form.RadioButton4->Checked());
    // The clock/beat pair sits on the form and the on/off pair in GroupBox2, so the pairs have
    // different parents and each keeps a checked button of its own.
    QCOMPARE(form.RadioButton3->Parent(), form.GroupBox2);
    QCOMPARE(form.RadioButton1->Parent(), &form);
    QCOMPARE(text(form.Label2), QStringLiteral("e.g. C:\\windows\\desktop\\morning.mp3"));
    QCOMPARE(form.DefaultButton(), form.BitBtn1);
    QCOMPARE(QApplication::focusWidget(), QtWidget(form.MaskEdit1));
    // The widget shows the check the control holds.
    form.RadioButton2->SetChecked(true);
    QVERIFY(!static_cast<QAbstractButton*>(QtWidget(form.RadioButton1))->isChecked());
    QVERIFY(static_cast<QAbstractButton*>(QtWidget(form.RadioButton2))->isChecked());
}

// The time is stored with its separators and blanks, while the beat is stored as three characters
// without the "@". Typing "50" therefore gives "50 ", filled from the left, and "7:30:00" gives "
// 7:30:00", with the first hour position left blank.
void TestUnit4::okStoresTheFields_data()
{
    QTest::addColumn<QString>("timeKeys");
    QTest::addColumn<QString>("beatKeys");
    QTest::addColumn<bool>("byBeat");
    QTest::addColumn<QString>("alarmTime");
    QTest::addColumn<QString>("alarmBeat");
    QTest::newRow("time untouched, ringing at a beat") << ""
                                                       << "500" << true << "  :  :  "
                                                       << "500";
    QTest::newRow("time in full") << "073000"
                                  << "" << false << "07:30:00"
                                  << "   ";
    QTest::newRow("first hour position empty") << "7:30:00"
                                               << "" << false << " 7:30:00"
                                               << "   ";
    QTest::newRow("beat of three digits") << ""
                                          << "500" << true << "  :  :  "
                                          << "500";
    QTest::newRow("beat of two digits") << ""
                                        << "50" << true << "  :  :  "
                                        << "50 ";
}

void TestUnit4::okStoresTheFields()
{
    QFETCH(QString, timeKeys);
    QFETCH(QString, beatKeys);
    QFETCH(bool, byBeat);
    // Empty keys mean that the field is not entered at all, which differs from entering it and
    // typing nothing.
    if (!timeKeys.isEmpty()) {
        type(m_form4->MaskEdit1, timeKeys);
    }
    if (!beatKeys.isEmpty()) {
        type(m_form4->MaskEdit2, beatKeys);
    }
    (byBeat ? m_form4->RadioButton2 : m_form4->RadioButton1)->SetChecked(true);
    m_form4->RadioButton3->SetChecked(true);
    // Moving the focus here also leaves the masked fields, so a time they refuse would show up in
    // m_boxes below.
    type(m_form4->Edit1, QStringLiteral("/tmp/morning.ogg"));
    click(m_form4->BitBtn1);
    QVERIFY(m_boxes.isEmpty());
    QTEST(QString::fromStdString(AlarmTime), "alarmTime");
    QTEST(QString::fromStdString(AlarmBeat), "alarmBeat");
    QCOMPARE(AlarmByBeat, byBeat);
    QVERIFY(BellOn);
    QCOMPARE(AlarmFile, std::string("/tmp/morning.ogg"));
    QVERIFY(!shown(m_form4.get()));
    QVERIFY(!shown(m_form1.get())); // the main window is not brought forward
}

// For beat rows, the alarm number times 86.4 gives the second of the day: 500 is 43200, which is
// 12:00:00, and 50 is 4320, which is 01:12:00. Most rows start a few seconds before the expected
// ring, so a ring that comes too early is caught as well.
void TestUnit4::ringing_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("byBeat");
    QTest::addColumn<QString>("alarm"); // as stored by OK
    QTest::addColumn<int>("fromHour");
    QTest::addColumn<int>("fromMinute");
    QTest::addColumn<int>("fromSecond");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QStringList>("rungAt");

    QTest::newRow("clock time rings once at its second")
        << "C" << 0 << false << "07:30:00" << 7 << 29 << 57 << 8 << QStringList { "07:30:00" };
    // Starts at midnight, so blanks read as 00:00:00 would ring at once.
    QTest::newRow("untouched time field never rings")
        << "C" << 0 << false << "  :  :  " << 0 << 0 << 0 << 120 << QStringList {};
    QTest::newRow("first hour position empty rings")
        << "C" << 0 << false << " 7:30:00" << 7 << 29 << 58 << 4 << QStringList { "07:30:00" };
    // With an offset of 5, an alarm compared with BMT would not ring at 07:30:00 local time.
    QTest::newRow("clock time compares the local clock, not BMT")
        << "C" << 5 << false << "07:30:00" << 7 << 29 << 58 << 4 << QStringList { "07:30:00" };
    // The stored alarm stays in 24-hour form while the label reads "7:30:00 PM", so the alarm
    // cannot be matched against the label's text.
    QTest::newRow("12-hour locale still rings")
        << "en_US" << 0 << false << "19:30:00" << 19 << 29 << 58 << 4 << QStringList { "7:30:00 PM" };
    QTest::newRow("locale separator") << "fi_FI" << 0 << false << "07.30.00" << 7 << 29 << 58 << 4
                                      << QStringList { "7.30.00" };
    // The 70 ticks cover the whole minute 07:30, so no second may be taken for the blank one.
    QTest::newRow("incomplete time never rings")
        << "C" << 0 << false << "07:30:  " << 7 << 29 << 58 << 70 << QStringList {};
    // The 90 ticks run to 12:01:27, past the end of beat 500 at 12:01:26.4, and still only the
    // first one rings.
    QTest::newRow("beat rings at the first tick of the beat")
        << "C" << 0 << true << "500" << 11 << 59 << 58 << 90 << QStringList { "12:00:00" };
    QTest::newRow("two digits ring") << "C" << 0 << true << "50 " << 1 << 11 << 58 << 4 << QStringList { "01:12:00" };
    QTest::newRow("leading zero rings") << "C" << 0 << true << "050" << 1 << 11 << 58 << 4
                                        << QStringList { "01:12:00" };
    // With an offset of 1, 11:00:00 local is 12:00:00 BMT, which is beat 500.
    QTest::newRow("beat follows BMT") << "C" << 1 << true << "500" << 10 << 59 << 58 << 4 << QStringList { "11:00:00" };
    // Beat 0 lasts from midnight for 86.4 seconds; 100 ticks cover it, so blanks must not count as
    // 0.
    QTest::newRow("blank beat field never rings") << "C" << 0 << true << "   " << 0 << 0 << 0 << 100 << QStringList {};
    // At 20:00, 30 hours more less one day is 26:00, or 93600 seconds, beat 1083. It ends in 083
    // but is not beat 083, so the comparison must not look at the last three digits alone.
    QTest::newRow("offset beyond a day never matches")
        << "C" << 30 << true << "083" << 19 << 59 << 58 << 100 << QStringList {};
}

void TestUnit4::ringing()
{
    QFETCH(QString, locale);
    QFETCH(int, offset);
    QFETCH(bool, byBeat);
    QFETCH(QString, alarm);
    QFETCH(int, fromHour);
    QFETCH(int, fromMinute);
    QFETCH(int, fromSecond);
    QFETCH(int, seconds);
    // Set before the first tick, because both the label and the comparison of the time depend on
    // the locale.
    useLocale(QLocale(locale));
    BmtOffset = offset;
    AlarmByBeat = byBeat;
    (byBeat ? AlarmBeat : AlarmTime) = alarm.toStdString();
    AlarmFile = "/home/user/wake up.ogg";
    BellOn = true;
    // The rows leave at least one tick after the expected ring, which the check on Shape1 below
    // needs.
    const QStringList rung = tickThrough({ 2026, 12, 15, fromHour, fromMinute, fromSecond, 5 }, seconds);
    QTEST(rung, "rungAt");
    if (!rung.isEmpty()) {
        const FakeExecPlatform::ShellExRequest& request = m_launcher->shellExRequests.front();
        QCOMPARE(request.verb, std::string("open"));
        QCOMPARE(request.file, AlarmFile);
        QCOMPARE(request.params, std::string());
        QCOMPARE(request.dir, std::string("c:\\"));
        QCOMPARE(request.show, 5);
        QCOMPARE(request.wnd, m_application.Handle());
        QCOMPARE(m_launcher->closedHandles, m_launcher->launchedHandles);
        QVERIFY(!BellOn);
        QVERIFY(!m_form1->Shape1->Visible()); // gone at the tick after the ring
    } else {
        QVERIFY(BellOn);
        QVERIFY(m_form1->Shape1->Visible());
    }
    QVERIFY(m_boxes.isEmpty());
}

// A beat lasts 86.4 seconds: the bell rings at its first tick, then stays quiet unless armed again.
void TestUnit4::ringsOncePerArming()
{
    type(m_form4->MaskEdit2, QStringLiteral("500"));
    m_form4->RadioButton2->SetChecked(true);
    m_form4->RadioButton3->SetChecked(true);
    click(m_form4->BitBtn1);
    // All ten ticks lie within beat 500, so without disarming each of them would ring.
    QCOMPARE(tickThrough({ 2026, 12, 15, 12, 0, 0, 5 }, 10), QStringList { "12:00:00" });
    QVERIFY(m_form4->RadioButton3->Checked()); // the dialog still says "on"
    m_form4->Show();
    click(m_form4->BitBtn1); // armed again within the same beat
    QVERIFY(BellOn);
    // 12:00:20 is still beat 500. Pressing OK again must clear whatever kept the bell quiet, so
    // the first new tick rings.
    QCOMPARE(tickThrough({ 2026, 12, 15, 12, 0, 20, 5 }, 3), QStringList { "12:00:20" });
}

void TestUnit4::ringsAfterAPauseAcrossTheAlarm_data()
{
    QTest::addColumn<bool>("byBeat");
    QTest::addColumn<QString>("alarm");
    QTest::newRow("clock time") << false << "12:00:05";
    QTest::newRow("beat") << true << "500"; // 12:00:00 to 12:01:26
}

// Stopped (a suspend, a stopped process) from just before the alarm until after it: the first tick after
// the pause rings, and only it.
void TestUnit4::ringsAfterAPauseAcrossTheAlarm()
{
    QFETCH(bool, byBeat);
    QFETCH(QString, alarm);
    AlarmByBeat = byBeat;
    (byBeat ? AlarmBeat : AlarmTime) = alarm.toStdString();
    AlarmFile = "/home/user/wake up.ogg";
    BellOn = true;
    // Two ticks, at 11:59:58 and 11:59:59, put the form just before the alarm without ringing.
    QCOMPARE(tickThrough({ 2026, 12, 15, 11, 59, 58, 5 }, 2), QStringList {});
    // At 12:01:40 both alarms are over: 12:00:05 has passed and the beat is already 501. Comparing
    // with the current time alone would miss them, so the ring has to come from the span since the
    // last tick.
    QCOMPARE(tickThrough({ 2026, 12, 15, 12, 1, 40, 5 }, 3), QStringList { "12:01:40" });
    QCOMPARE(m_launcher->shellExRequests.size(), std::size_t { 1 });
    QVERIFY(!BellOn);
}

void TestUnit4::emptyFileStillDisarms()
{
    AlarmTime = "12:00:00";
    AlarmFile.clear();
    BellOn = true;
    // The launch reports failure without raising. That still counts as a ring and disarms the
    // bell, unlike the raised error in the next test.
    m_launcher->shellExSucceeds = false;
    QCOMPARE(tickThrough({ 2026, 12, 15, 12, 0, 0, 5 }, 2), QStringList { "12:00:00" });
    QCOMPARE(m_launcher->shellExRequests.front().file, std::string());
    QVERIFY(!BellOn);
}

// While the launcher's error box is open its loop keeps ticking; those ticks must not start a
// second ring. Once the box is closed, the bell is still armed and the next match tries again.
void TestUnit4::raisingLauncherKeepsBellArmedWithoutStackingRings()
{
    AlarmByBeat = true;
    AlarmBeat = "500";
    AlarmFile = "/tmp/x.weird";
    BellOn = true;
    m_launcher->raiseOnNextLaunch("Ungültiger Datentyp für ''");
    int nestedTicks = 0;
    m_whileBoxOpen = [this, &nestedTicks] {
        // These ticks fall at 12:00:01 to 12:00:03, all within beat 500 and with the bell still
        // armed, so each of them would launch again if nothing held it back.
        for (int i = 0; i < 3; ++i) {
            m_clock.advanceSeconds(1);
            m_form1->Timer1Timer();
            ++nestedTicks;
        }
        QVERIFY(m_form1->Shape1->Visible());
    };
    m_clock.set({ 2026, 12, 15, 12, 0, 0, 5 });
    m_form1->Timer1Timer();
    // Removed before the next tick so that another box could not start nested ticks again.
    m_whileBoxOpen = nullptr;
    // Proves that the callback ran; without it the single request below would say nothing about
    // nesting.
    QCOMPARE(nestedTicks, 3);
    QCOMPARE(m_boxes, QStringList(QStringLiteral("Ungültiger Datentyp für ''")));
    QCOMPARE(m_launcher->shellExRequests.size(), std::size_t { 1 });
    QVERIFY(m_launcher->closedHandles.empty());
    QVERIFY(BellOn);

    // 12:00:04 is still beat 500, so the bell that stayed armed matches at once.
    m_clock.advanceSeconds(1);
    m_form1->Timer1Timer();
    QCOMPARE(m_launcher->shellExRequests.size(), std::size_t { 2 });
    // Two requests but one closed handle: the launch that raised had none to close.
    QCOMPARE(m_launcher->closedHandles.size(), std::size_t { 1 });
    QVERIFY(!BellOn);
    m_boxes.clear();
}

// Enter presses OK without leaving the field, and OK runs the field's check all the same: a bell that
// could never ring is not armed.
void TestUnit4::enterChecksTheTimeField()
{
    type(m_form4->MaskEdit1, QStringLiteral("0730"));
    m_form4->RadioButton3->SetChecked(true);
    QTest::keyClick(QtWidget(m_form4->MaskEdit1), Qt::Key_Return);
    QCOMPARE(m_boxes,
             QStringList(QStringLiteral(
                 "Ungültiger Eingabewert. Benutzen Sie die ESC-Taste, um die Änderungen rückgängig zu machen.")));
    QVERIFY(shown(m_form4.get()));
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(m_form4->MaskEdit1));
    // The caret goes to the first blank: in "07:30:  " positions 0 to 5 are filled, so it is at 6.
    QCOMPARE(static_cast<QLineEdit*>(QtWidget(m_form4->MaskEdit1))->cursorPosition(), 6);
    QCOMPARE(AlarmTime, std::string());
    QVERIFY(!BellOn);
    m_boxes.clear();
}

// The mouse takes the focus out of the changed field first, whose own check then refuses it: one box, not
// a second one for OK.
void TestUnit4::aClickOnOkAfterAnUnfinishedTimeShowsOneBox()
{
    // Checked before the typing, so that nothing but the click on OK takes the focus from the time
    // field.
    m_form4->RadioButton3->SetChecked(true);
    type(m_form4->MaskEdit1, QStringLiteral("0730"));
    // A real mouse click is needed, since it moves the focus before the button reacts.
    QTest::mouseClick(QtWidget(m_form4->BitBtn1), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(m_form4->MaskEdit1));
    // Lets queued events run, so a late second box would be counted below.
    QCoreApplication::processEvents();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(!BellOn);
    QVERIFY(shown(m_form4.get()));
    m_boxes.clear();
}

void TestUnit4::escapeUndoesTheFieldThenClosesStoringNothing()
{
    // As the title bar's close button: the first Escape takes back what was typed into the field since it
    // was entered, the next one closes the dialog, and nothing is stored.
    m_form4->RadioButton3->SetChecked(true);
    type(m_form4->MaskEdit1, QStringLiteral("0730"));
    QWidget* field = QtWidget(m_form4->MaskEdit1);
    QTest::keyClick(field, Qt::Key_Escape);
    // The first Escape restores the text to its blank mask, separators included.
    QCOMPARE(m_form4->MaskEdit1->Text(), std::string("  :  :  "));
    QVERIFY(shown(m_form4.get()));
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!shown(m_form4.get()));
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(!BellOn);
    QCOMPARE(AlarmTime, std::string());
}

void TestUnit4::leavingAnIncompleteTimeIsRefused()
{
    type(m_form4->MaskEdit1, QStringLiteral("0730"));
    // Tab leaves the field without OK, so here the refusal comes from the field's own check on
    // exit.
    QTest::keyClick(QtWidget(m_form4->MaskEdit1), Qt::Key_Tab);
    QCOMPARE(m_boxes,
             QStringList(QStringLiteral(
                 "Ungültiger Eingabewert. Benutzen Sie die ESC-Taste, um die Änderungen rückgängig zu machen.")));
    // The focus may come back only through a later event, so the comparison waits.
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(m_form4->MaskEdit1));
    m_boxes.clear();
}

namespace {
// Carried as int in the data table and cast back in the test.
enum class Act { Click, Space, Keys };
}

// Each pair always has exactly one button checked, whatever Qt's own buttons make of a real click or key:
// a click on a button's circle, Space, and an arrow key through Qt's key handling. What the arrows do
// within and between the pairs is the neutral suite's (tests/neutral/tst_bell.cpp).
void TestUnit4::radioPairsKeepOneChecked_data()
{
    QTest::addColumn<int>("button"); // 1..4: RadioButton1..RadioButton4
    QTest::addColumn<int>("act");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("checked"); // which of the four are checked afterwards
    QTest::addColumn<int>("focus"); // the button with the focus afterwards; 0: not looked at

    // The four digits stand for RadioButton1 to RadioButton4. The dialog opens as "1001", so a
    // click on a button that is already checked must leave exactly that.
    QTest::newRow("click on the checked clock button") << 1 << int(Act::Click) << QList<int>() << "1001" << 0;
    QTest::newRow("click on beat") << 2 << int(Act::Click) << QList<int>() << "0101" << 0;
    QTest::newRow("click on the checked off") << 4 << int(Act::Click) << QList<int>() << "1001" << 0;
    QTest::newRow("click on on") << 3 << int(Act::Click) << QList<int>() << "1010" << 0;
    QTest::newRow("space on the checked clock button") << 1 << int(Act::Space) << QList<int>() << "1001" << 1;
    QTest::newRow("down to beat") << 1 << int(Act::Keys) << QList<int> { Qt::Key_Down } << "0101" << 2;
}

void TestUnit4::radioPairsKeepOneChecked()
{
    QFETCH(int, button);
    QFETCH(int, act);
    QFETCH(QList<int>, keys);
    QFETCH(int, focus);
    const std::array<TRadioButton*, 4> buttons { m_form4->RadioButton1, m_form4->RadioButton2, m_form4->RadioButton3,
                                                 m_form4->RadioButton4 };
    // The table counts buttons from 1, the array from 0.
    QWidget* target = QtWidget(buttons[std::size_t(button - 1)]);
    switch (Act(act)) {
    case Act::Click:
        // On the circle: a button without a caption is hit only there.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(6, target->height() / 2));
        break;
    case Act::Space:
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Space);
        break;
    case Act::Keys:
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        for (const int key : keys) {
            // Each key goes to the widget that has the focus at that moment, because an arrow key
            // may already have moved it to the next button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        }
        break;
    }
    QString checked;
    for (const TRadioButton* radio : buttons) {
        checked += radio->Checked() ? QLatin1Char('1') : QLatin1Char('0');
        // What the user sees is what the dialog will store.
        QCOMPARE(static_cast<QAbstractButton*>(QtWidget(radio))->isChecked(), radio->Checked());
    }
    QTEST(checked, "checked");
    // 0 skips the check; it must not reach the index below, where 0 - 1 would wrap to a huge
    // value.
    if (focus) {
        QCOMPARE(QApplication::focusWidget(), QtWidget(buttons[std::size_t(focus - 1)]));
    }
}

// Qt's own Tab handling follows the designed order (tests/neutral/tst_bell.cpp): the two fields, the
// checked button of each pair, the file, OK; Shift+Tab goes back the same way.
void TestUnit4::tabFollowsTheDesignedOrder()
{
    TForm4& form = *m_form4;
    // Presses the key a given number of times and lists the control reached after each press,
    // starting from whatever has the focus.
    const auto walk = [](Qt::Key key, Qt::KeyboardModifiers modifiers, int steps) {
        std::vector<TControl*> reached;
        for (int i = 0; i < steps; ++i) {
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before, key, modifiers);
            // QTRY_VERIFY contains a plain return, which would not compile in a lambda that
            // returns a vector, so it gets a lambda of its own. If the focus does not move, the
            // failure is recorded and the walk goes on.
            [&] { QTRY_VERIFY(QApplication::focusWidget() != before); }();
            reached.push_back(ControlOf(QApplication::focusWidget()));
        }
        return reached;
    };
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(form.MaskEdit1));
    // Only the checked button of each pair is a stop, so six steps lead round to the start, from
    // where the backward walk begins.
    QCOMPARE(walk(Qt::Key_Tab, Qt::NoModifier, 6),
             (std::vector<TControl*> { form.MaskEdit2, form.RadioButton1, form.RadioButton4, form.Edit1, form.BitBtn1,
                                       form.MaskEdit1 }));
    QCOMPARE(walk(Qt::Key_Backtab, Qt::ShiftModifier, 6),
             (std::vector<TControl*> { form.BitBtn1, form.Edit1, form.RadioButton4, form.RadioButton1, form.MaskEdit2,
                                       form.MaskEdit1 }));
    // Passing through the untouched time field must not bring up its refusal.
    QVERIFY(m_boxes.isEmpty());
}

QTEST_MAIN(TestUnit4)
#include "tst_unit4.moc"
