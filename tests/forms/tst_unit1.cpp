// SPDX-License-Identifier: MIT
#include "unit1.h"

#include "columnmenu.h"
#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "formatsettings.h"
#include "qtpeer.h"
#include "settings.h"
#include "tapplication.h"
#include "tgauge.h"
#include "tlabel.h"
#include "tpopupmenu.h"
#include "tshape.h"
#include "ttimer.h"

#include "qthelpers.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

// Each test builds a TForm1 on a clock and a launcher of its own, sets the time by hand and calls
// Timer1Timer() in place of waiting. The bell and offset settings are globals shared by all forms,
// so init() resets them and tests change them after the form is built. The fakes are declared
// before the form and so outlive it.
class TestUnit1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsEmptyWithDefaults();
    void tick_data();
    void tick();
    void localeFormats_data();
    void localeFormats();
    void localeChangeIsPickedUp();
    void everySecondHandledOnceUnderJitter();
    void clockChangesShowAtTheNextTick();
    void modesSwitchHeightAndChecks();
    void aWindowLeftOffTheScreensComesBackWhenTheyChange();
    void menuOpensAnywhereAndHasTwoColumns();
    void keysOpenTheMenu_data();
    void keysOpenTheMenu();
    void hintOnEveryControl();
    void dotFollowsBellAtEachTick();

private:
    TApplication m_application;
    // Texts of the error boxes the program wanted to show during the current row.
    QStringList m_boxes;
};

void TestUnit1::initTestCase()
{
    // The forms build their captions from this title, as "Tavrin 1.0", so it is set before any of
    // them exists.
    m_application.SetTitle("Tavrin");
    // An error box would wait for a click that does not come in a test. Its text is collected
    // instead, and cleanup() turns it into a failure.
    TApplication::SetErrorBoxFunction(
        [this](const std::string&, const std::string& message) { m_boxes << QString::fromStdString(message); });
}

void TestUnit1::init()
{
    // Runs before every row, so settings or a locale left by an earlier one do not reach the next,
    // even if that one failed halfway.
    ResetSharedSettings();
    m_boxes.clear();
    useLocale(QLocale::c());
}

void TestUnit1::cleanup()
{
    // An error box nobody expected fails the row, with the collected texts as the message, one to
    // a line.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
}

void TestUnit1::startsEmptyWithDefaults()
{
    // Set to the opposite of the defaults first, so the checks below show that building the form
    // clears them.
    BellOn = true;
    AlarmByBeat = true;
    FakeTimeSource clock;
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    QVERIFY(!BellOn);
    QVERIFY(!AlarmByBeat);
    QCOMPARE(BmtOffset, 0);
    QCOMPARE(text(&form), QStringLiteral("Tavrin 1.0"));
    QCOMPARE(QtWidget(&form)->windowTitle(), QStringLiteral("Tavrin 1.0"));
    QCOMPARE(QtWidget(&form)->size(), QSize(122, 77));
    QCOMPARE(QtWidget(&form)->pos(), QPoint(366, 261));
    // The labels stay empty until the first tick; building the form starts the timer but shows no
    // time.
    QVERIFY(text(form.Label1).isEmpty());
    QVERIFY(text(form.Label2).isEmpty());
    QVERIFY(text(form.Label3).isEmpty());
    QCOMPARE(form.Gauge1->Progress(), 0);
    QVERIFY(!form.Shape1->Visible());
    QVERIFY(form.Timer1->Enabled());
    QVERIFY(QtTimerOf(form.Timer1)->isActive());
    // The first tick is due when the next second begins, so the wait is at most one whole second
    // plus the margin that puts it just after the start.
    QVERIFY(form.Timer1->Interval() > 0 && form.Timer1->Interval() <= 1000 + TickMarginMs);
}

void TestUnit1::tick_data()
{
    QTest::addColumn<QList<int>>("when"); // y m d h m s
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("beat");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("percent");

    // A beat is 86.4 seconds, a thousandth of a day, and fractions are cut off: noon is 43200 s,
    // which gives 500. The dial shows a tenth of that in percent.
    QTest::newRow("noon") << QList<int> { 2026, 12, 15, 12, 0, 0 } << 0 << "12:00:00"
                          << "Internet Time @ 500"
                          << "Date: 2026-12-15" << 50;
    // One hour on, 23:30 becomes 00:30 of the next day: 1800 / 86.4 is 20.8, shown as 20, and the
    // date moves with it.
    QTest::newRow("+1 before midnight is tomorrow in BMT") << QList<int> { 2026, 12, 15, 23, 30, 0 } << 1 << "23:30:00"
                                                           << "Internet Time @ 20"
                                                           << "Date: 2026-12-16" << 2;
    // One hour back, 00:30 becomes 23:30 of the day before: 84600 / 86.4 is 979.2, shown as 979.
    QTest::newRow("-1 after midnight is yesterday in BMT") << QList<int> { 2026, 12, 15, 0, 30, 0 } << -1 << "00:30:00"
                                                           << "Internet Time @ 979"
                                                           << "Date: 2026-12-14" << 97;
    QTest::newRow("+1 on new year's eve") << QList<int> { 2026, 12, 31, 23, 59, 59 } << 1 << "23:59:59"
                                          << "Internet Time @ 41"
                                          << "Date: 2027-01-01" << 4;
    // 20:00 plus 30 hours is 50 hours, or 2083 beats. One day is taken off, not two, which leaves
    // 1083 and the next day's date; the dial stops at 100.
    QTest::newRow("+30 shows the true value, dial full") << QList<int> { 2026, 12, 15, 20, 0, 0 } << 30 << "20:00:00"
                                                         << "Internet Time @ 1083"
                                                         << "Date: 2026-12-16" << 100;
    // 10:00 less 40 hours is -30 hours, or -1250 beats. One day is added, which leaves -250 and
    // the date of the day before; the dial stops at 0.
    QTest::newRow("-40 shows the true value, dial empty") << QList<int> { 2026, 12, 15, 10, 0, 0 } << -40 << "10:00:00"
                                                          << "Internet Time @ -250"
                                                          << "Date: 2026-12-14" << 0;
    // 780 / 86.4 gives beat 9, and 9 of 1000 is less than one percent, which is cut off to 0 and
    // not rounded up. At beat 999 the same rule gives 99.
    QTest::newRow("beat 9 leaves the dial empty") << QList<int> { 2026, 12, 15, 0, 13, 0 } << 0 << "00:13:00"
                                                  << "Internet Time @ 9"
                                                  << "Date: 2026-12-15" << 0;
    QTest::newRow("beat 999 fills 99 percent") << QList<int> { 2026, 12, 15, 23, 59, 59 } << 0 << "23:59:59"
                                               << "Internet Time @ 999"
                                               << "Date: 2026-12-15" << 99;
}

void TestUnit1::tick()
{
    QFETCH(QList<int>, when);
    QFETCH(int, offset);
    FakeTimeSource clock({ when[0], when[1], when[2], when[3], when[4], when[5], 5 });
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    // Set after the form is built, because a new form is expected to start with an offset of 0.
    BmtOffset = offset;
    form.Timer1Timer();
    QTEST(text(form.Label1), "time");
    QTEST(text(form.Label2), "beat");
    QTEST(text(form.Label3), "date");
    QTEST(form.Gauge1->Percent(), "percent");
    // Takes the last word of the label, so "Internet Time @ -250" gives -250. The gauge keeps this
    // true value as its progress even where the percentage stops at 0 or 100.
    const int beat = text(form.Label2).section(QLatin1Char(' '), -1).toInt();
    QCOMPARE(form.Gauge1->Progress(), beat);
}

void TestUnit1::localeFormats_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");

    // One moment, 19:05:09 on 15 December 2026, in each locale's own short date and long time. The
    // rows differ in separators, field order, two-digit or four-digit years, and whether a 12-hour
    // marker comes before or after the time.
    QTest::newRow("C") << "C"
                       << "19:05:09"
                       << "Date: 2026-12-15";
    QTest::newRow("en_US") << "en_US"
                           << "7:05:09 PM"
                           << "Date: 12/15/26";
    QTest::newRow("en_GB") << "en_GB"
                           << "19:05:09"
                           << "Date: 15/12/2026";
    QTest::newRow("de_DE") << "de_DE"
                           << "19:05:09"
                           << "Date: 15.12.26";
    QTest::newRow("fi_FI") << "fi_FI"
                           << "19.05.09"
                           << "Date: 15.12.2026";
    QTest::newRow("da_DK") << "da_DK"
                           << "19.05.09"
                           << "Date: 15.12.2026";
    QTest::newRow("fr_CA") << "fr_CA"
                           << "19:05:09"
                           << "Date: 2026-12-15";
    QTest::newRow("bg_BG") << "bg_BG"
                           << "19:05:09" << QString::fromUtf8("Date: 15.12.26 г.");
    QTest::newRow("ko_KR") << "ko_KR" << QString::fromUtf8("오후 7:05:09") << "Date: 26. 12. 15.";
    // Right-to-left locales: the date's fields stand in their own order after "Date: ", the digits never
    // traded round by direction marks.
    QTest::newRow("ar_EG") << "ar_EG" << QString::fromUtf8("7:05:09 \u0645") << "Date: 15/12/2026";
    QTest::newRow("he_IL") << "he_IL"
                           << "19:05:09"
                           << "Date: 15.12.2026";
    QTest::newRow("zh_CN") << "zh_CN"
                           << "19:05:09"
                           << "Date: 2026/12/15";
}

// The label shows the user's own format; the Internet Time is the same whatever that format is,
// and every line fits inside the window.
void TestUnit1::localeFormats()
{
    QFETCH(QString, locale);
    // The locale has to be in place before the form is built and ticks, since the formats come
    // from it.
    useLocale(QLocale(locale));
    FakeTimeSource clock({ 2026, 12, 15, 19, 5, 9, 5 });
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    form.Timer1Timer();
    QTEST(text(form.Label1), "time");
    // 19:05:09 is 68709 s, and 68709 / 86.4 is 795.2. The expected text is fixed here and not in
    // the table because no locale may change it.
    QCOMPARE(text(form.Label2), QStringLiteral("Internet Time @ 795"));
    QTEST(text(form.Label3), "date");
    // Measures the text itself, not the label's box: the left edge plus the width of the content
    // must stay within the window. A failed check leaves the lambda and still fails the row.
    const auto allFit = [&form] {
        for (const TLabel* label : { form.Label1, form.Label2, form.Label3 }) {
            const TRect box = label->ScaledBounds();
            QVERIFY2(box.Left + label->ContentExtent().Width <= QtWidget(&form)->width(), qPrintable(text(label)));
        }
    };
    allFit();
    // The widest values of a day: the last beat, a two-digit 12-hour time, a two-digit day and month.
    clock.set({ 2026, 12, 31, 23, 59, 59, 5 });
    form.Timer1Timer();
    QCOMPARE(text(form.Label2), QStringLiteral("Internet Time @ 999"));
    allFit();
}

void TestUnit1::localeChangeIsPickedUp()
{
    FakeTimeSource clock({ 2026, 12, 15, 19, 5, 9, 5 });
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    form.Timer1Timer();
    QCOMPARE(text(form.Label1), QStringLiteral("19:05:09"));
    // The platform announces new regional settings; the formats are read again once it has.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // Changing the default locale sends no event by itself, so the test delivers the one the
    // platform would send.
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(QtWidget(&form), &change);
    // The formats are read again after the event has been handled, not during it, so the test
    // waits until the 12-hour marker is there before it ticks.
    QTRY_VERIFY(FormatSettings().LongTime.marker == LongTimeFormat::Marker::Trailing);
    clock.advanceSeconds(1);
    form.Timer1Timer();
    QCOMPARE(text(form.Label1), QStringLiteral("7:05:10 PM"));
}

// The timer is dispatched late or early by up to a few hundred milliseconds; the clock must still
// show each second exactly once and never one that has not begun.
void TestUnit1::everySecondHandledOnceUnderJitter()
{
    // Starts a minute before midnight, so the run also passes from 23:59:59 to 00:00:00.
    FakeTimeSource clock({ 2026, 12, 15, 23, 59, 0, 300 });
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    // How late, or if negative how early, the timer fires, in milliseconds. The values near 1000
    // push a tick almost to the end of its second, and the negative ones can put it before the
    // second begins.
    const int jitters[] = { 0, 40, -3, 250, -20, 700, 1, -6, 120, 980, -15, 333 };
    QStringList shown;
    for (int i = 0; i < 240; ++i) {
        const LocalDateTime before = clock.now();
        // Uses the interval the form chose at its last tick, so the test covers how the form
        // corrects itself after a late or early one.
        clock.advanceMs(form.Timer1->Interval() + jitters[i % std::size(jitters)]);
        form.Timer1Timer();
        // An early tick may leave the label as it was; what counts is the series of different
        // texts. When the text does change, the clock must have entered another second since the
        // step before.
        if (shown.isEmpty() || shown.back() != text(form.Label1)) {
            shown << text(form.Label1);
            QVERIFY(!before.sameSecond(clock.now()));
        }
    }
    // Keeps the comparison below from passing on a clock that hardly moved.
    QVERIFY(shown.size() > 100);
    // The first text shown sets the start. After that a skipped second, a repeated one or one out
    // of order breaks the match, and addSecs wraps at midnight as the clock does.
    QTime expected = QTime::fromString(shown.front(), QStringLiteral("HH:mm:ss"));
    for (const QString& text : shown) {
        QCOMPARE(text, expected.toString(QStringLiteral("HH:mm:ss")));
        expected = expected.addSecs(1);
    }
}

// The local clock jumps when daylight saving starts or ends or the user sets it: the next tick shows
// the new time at once, even when it is one already shown before.
void TestUnit1::clockChangesShowAtTheNextTick()
{
    FakeTimeSource clock({ 2026, 10, 25, 2, 59, 59, 5 });
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    form.Timer1Timer();
    QCOMPARE(text(form.Label1), QStringLiteral("02:59:59"));
    // A step of -3599 s: one second passes while the clock goes back an hour, so 02:59:59 is
    // followed by 02:00:00.
    clock.advanceSeconds(1 - 3600); // back to 02:00:00
    form.Timer1Timer();
    QCOMPARE(text(form.Label1), QStringLiteral("02:00:00"));
    // 7200 / 86.4 is 83.3: the beat follows the local clock back as well.
    QCOMPARE(text(form.Label2), QStringLiteral("Internet Time @ 83"));
    clock.set({ 2026, 3, 29, 3, 0, 0, 5 }); // forward an hour
    form.Timer1Timer();
    QCOMPARE(text(form.Label1), QStringLiteral("03:00:00"));
    QCOMPARE(text(form.Label3), QStringLiteral("Date: 2026-03-29"));
    // A jump in either direction must not leave the timer stopped, or the clock would stand still
    // from then on.
    QVERIFY(QtTimerOf(form.Timer1)->isActive());
}

void TestUnit1::modesSwitchHeightAndChecks()
{
    FakeTimeSource clock;
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    form.Show();
    QWidget* window = QtWidget(&form);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    form.Mode21->Click();
    // The height is measured with the window's frame, the width without it.
    QCOMPARE(window->frameGeometry().height(), 208);
    QCOMPARE(window->width(), 122);
    QVERIFY(form.Mode21->Checked());
    QVERIFY(!form.Mode11->Checked());
    // With the larger height the whole dial has to lie inside the client area.
    QVERIFY(QtWidget(form.Gauge1)->geometry().bottom() < window->height());
    form.Mode11->Click();
    // 104 outside, but no more inside than the designed client area, which ends above the dial: a frame
    // thinner than the design's 27 pixels leaves the window lower.
    const int frame = window->frameGeometry().height() - window->height();
    // With a frame of 27 pixels both values are 104. Without a frame the window is 77 high, and
    // with one of 40 it stays at 104, so the client area then gets smaller.
    QCOMPARE(window->frameGeometry().height(), std::min(104, 77 + frame));
    // Label4 is not hidden in this mode but lies below the bottom edge of the window, which is why
    // the height must not exceed the limit above.
    QVERIFY(QtWidget(form.Label4)->geometry().top() >= window->height());
    QVERIFY(form.Mode11->Checked());
    QVERIFY(!form.Mode21->Checked());
    form.Mode11->Click(); // a checked item chosen again stays checked
    QVERIFY(form.Mode11->Checked());
}

void TestUnit1::aWindowLeftOffTheScreensComesBackWhenTheyChange()
{
    // Where a monitor went, or the work area shrank, the window is brought inside what is left. The test
    // platform has one screen that never changes: the window is put off it, and the screen's signals are
    // given as the platform would give them.
    FakeTimeSource clock;
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    form.Show();
    QWidget* window = QtWidget(&form);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QScreen* screen = window->screen();
    const QRect area = screen->availableGeometry();
    // Either signal alone has to bring the window back, so they are given one at a time and the
    // window is moved away again before each. The screen itself stays in place.
    const auto announcements = std::initializer_list<std::function<void()>> {
        [screen] { emit qApp->screenRemoved(screen); },
        [screen, area] { emit screen->availableGeometryChanged(area); },
    };
    for (const auto& announce : announcements) {
        window->move(area.right() + 200, area.bottom() + 200);
        // Checks that the move took effect; if the window were still inside the area, the wait
        // below would pass without proving anything.
        QVERIFY(!area.contains(window->frameGeometry()));
        announce();
        // Polled, because the window may be moved after the signal has returned. On failure the
        // message gives the place where it stayed.
        QTRY_VERIFY2(area.contains(window->frameGeometry()),
                     qPrintable(QStringLiteral("at %1, %2").arg(window->x()).arg(window->y())));
    }
}

void TestUnit1::menuOpensAnywhereAndHasTwoColumns()
{
    FakeTimeSource clock;
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(&form)));

    QStringList captions;
    for (const TMenuItem* item : form.PopupMenu1->Items()) {
        captions << QString::fromStdString(item->Name() + '=' + item->Caption());
    }
    // Names, captions and order are all fixed here. In "Digital && Analog" the doubled ampersand
    // stands for a plain one; a single one would mark a shortcut letter.
    QCOMPARE(captions,
             QStringList({ "Mode11=Digital", "Mode21=Digital && Analog", "About1=About",
                           "EinstellungBMT1=Time Option BMT", "Wecken1=Bell", "Ende1=Quit" }));
    // The break on Ende1 starts the second column, and columnCount() below sees its effect: two
    // columns from one break.
    QVERIFY(form.Ende1->Break());
    QVERIFY(!form.Wecken1->Break());

    // A label, the gauge and the bare window each get the event directly. All of them must open
    // the one menu of the form, at the place of the click.
    for (QWidget* target : { QtWidget(form.Label2), QtWidget(form.Gauge1), QtWidget(&form) }) {
        const QPoint local(2, 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
        QApplication::sendEvent(target, &event);
        QtColumnMenu* menu = QtMenuWidget(form.PopupMenu1);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), target->mapToGlobal(local)); // at the pointer
        QCOMPARE(menu->columnCount(), 2);
        // Closed and waited for before the next target, so that a menu left open cannot pass for
        // one opened by the next event.
        menu->close();
        QTRY_VERIFY(!menu->isVisible());
    }
}

void TestUnit1::keysOpenTheMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
    QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
    // Holds the key and modifier of the first row plus Ctrl, so a check that merely looks for
    // Shift would fail here.
    QTest::newRow("Ctrl+Shift+F10") << int(Qt::Key_F10) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
}

void TestUnit1::keysOpenTheMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    FakeTimeSource clock;
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    form.Show();
    QWidget* window = QtWidget(&form);
    // Keys go to the active window, so it is not enough that the window is shown.
    QVERIFY(QTest::qWaitForWindowActive(window));

    // Through the window, as the platform delivers keys, not straight to a widget. The Menu key needs no
    // test here: the X11 and Wayland platforms turn it into the menu themselves, the one used here doesn't.
    QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QtColumnMenu* menu = QtMenuWidget(form.PopupMenu1);
    if (opens) {
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(window->geometry().contains(menu->pos())); // over the window, wherever the pointer is
        menu->close();
    } else {
        // Gives a menu that was queued to open the chance to appear before its absence is checked.
        QCoreApplication::processEvents();
        QVERIFY(!menu->isVisible());
    }
}

void TestUnit1::hintOnEveryControl()
{
    FakeTimeSource clock;
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    const QString hint = QStringLiteral("Right Mouse Button for Menu");
    QCOMPARE(QtWidget(&form)->toolTip(), hint);
    // The type of the list is spelled out because its members point to different classes, from
    // which the loop could not work out a common one.
    for (const TControl* child :
         std::initializer_list<const TControl*> { form.Label1, form.Label3, form.Gauge1, form.Label5, form.Shape1 }) {
        // The form's hint has to arrive both in the control's own property and in the tool tip of
        // the Qt widget that shows it.
        QCOMPARE(QString::fromStdString(child->Hint()), hint);
        QCOMPARE(QtWidget(child)->toolTip(), hint);
    }
}

void TestUnit1::dotFollowsBellAtEachTick()
{
    FakeTimeSource clock;
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    form.Show();
    // Set after the form is built, since building it switches the bell off.
    BellOn = true;
    // A time without digits equals no time of day, so the bell is on but cannot ring. The last
    // check relies on this: no tick may have asked the launcher for anything.
    AlarmTime = "  :  :  ";
    // isHidden() tells whether the dot itself was hidden; it does not depend on the window being
    // shown.
    QVERIFY(QtWidget(form.Shape1)->isHidden()); // only from the next tick
    form.Timer1Timer();
    QVERIFY(QtWidget(form.Shape1)->isVisible());
    BellOn = false;
    // Moves to a new second, so the tick that hides the dot is an ordinary one.
    clock.advanceSeconds(1);
    form.Timer1Timer();
    QVERIFY(QtWidget(form.Shape1)->isHidden());
    QVERIFY(launcher.shellExRequests.empty());
}

// Makes the QApplication before the test object, so the TApplication member and the forms' widgets
// find it in place.
QTEST_MAIN(TestUnit1)
#include "tst_unit1.moc"
