// SPDX-License-Identifier: MIT
#include "unit2.h"

#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "qthelpers.h"
#include "settings.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tlabel.h"
#include "unit1.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

// Exercises TForm2, the dialog for the hour offset, together with TForm1, which displays the
// result. init builds both forms anew on reset settings, a fake clock and a fake launcher, and
// points the globals Form1 and Form2 at them. A test puts text into Edit1, presses BitBtn1 and
// looks at the shared BmtOffset. The main form picks the offset up only in Timer1Timer, so tests
// that check its labels must tick it after moving the clock.
class TestUnit2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout();
    void enterInTheEditClicksOk();
    void titleBarCloseStoresNothing();
    void offsetMovesValueAndDateFromNextTick_data();
    void offsetMovesValueAndDateFromNextTick();
    void clockTicksWhileTheBoxIsOpen();

private:
    TApplication m_application;
    QStringList m_boxes;
    // The clock and the launcher are declared before the forms, which are built on them, so they
    // are also destroyed after them.
    FakeTimeSource m_clock;
    FakeExecPlatform m_launcher;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
};

void TestUnit2::initTestCase()
{
    m_application.SetTitle("Tavrin");
}

void TestUnit2::init()
{
    // BmtOffset is shared state that outlives the forms, so an offset stored by one test would
    // otherwise reach the next.
    ResetSharedSettings();
    m_boxes.clear();
    recordBoxes(m_boxes);
    m_clock.set({ 2026, 12, 15, 12, 0, 0, 5 });
    m_form1 = std::make_unique<TForm1>(m_clock, m_launcher);
    Form1 = m_form1.get();
    m_form2 = std::make_unique<TForm2>();
    Form2 = m_form2.get();
}

void TestUnit2::cleanup()
{
    // Takes the forms down in the reverse of the order in which init made them.
    m_form2.reset();
    m_form1.reset();
    TApplication::ResetErrorBoxFunction();
}

void TestUnit2::layout()
{
    TForm2& form = *m_form2;
    QCOMPARE(text(&form), QStringLiteral("BMT"));
    QCOMPARE(form.ClientWidth(), 144);
    QCOMPARE(form.ClientHeight(), 111);
    QCOMPARE(text(form.label1), QStringLiteral("Timedifference to BMT "));
    QCOMPARE(text(form.Label2), QStringLiteral("(Centraleurope +/- 0 hours)"));
    QCOMPARE(QString::fromStdString(form.Edit1->Text()), QStringLiteral("0"));
    QCOMPARE(form.Edit1->BoundsRect(), TRect::FromBounds(10, 48, 57, 21));
    QCOMPARE(text(form.BitBtn1), QStringLiteral("OK"));
    QVERIFY(!static_cast<QAbstractButton*>(QtWidget(form.BitBtn1))->icon().isNull());
    QCOMPARE(form.DefaultButton(), form.BitBtn1);
    QCOMPARE(form.TabChain(), (std::vector<TControl*> { form.Edit1, form.BitBtn1 }));

    form.Show();
    // Focus is only reported for an active window, so the focus checks below have to wait for
    // this.
    QVERIFY(QTest::qWaitForWindowActive(QtWidget(&form)));
    QCOMPARE(QApplication::focusWidget(), QtWidget(form.Edit1));
    // Typing replaces the whole text.
    QCOMPARE(static_cast<QLineEdit*>(QtWidget(form.Edit1))->selectedText(), QStringLiteral("0"));
    // Tab goes round the two, either way.
    QTest::keyClick(QtWidget(form.Edit1), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(form.BitBtn1));
    QTest::keyClick(QtWidget(form.BitBtn1), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(form.Edit1));
    QTest::keyClick(QtWidget(form.Edit1), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(form.BitBtn1));
}

void TestUnit2::enterInTheEditClicksOk()
{
    m_form2->Show();
    QVERIFY(QTest::qWaitForWindowActive(QtWidget(m_form2.get())));
    QWidget* edit = QtWidget(m_form2->Edit1);
    edit->setFocus();
    // The field starts with its "0" selected, so these keys replace it; without the selection the
    // digits would join the old text and -7 would not come out.
    QTest::keyClicks(edit, QStringLiteral("-7"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(BmtOffset, -7);
    QVERIFY(!shown(m_form2.get()));
}

void TestUnit2::titleBarCloseStoresNothing()
{
    m_form2->Show();
    m_form2->Edit1->SetText("4");
    // Goes through the window's own close handling instead of BitBtn1, so the "4" must not reach
    // BmtOffset.
    QtWidget(m_form2.get())->close();
    QVERIFY(!shown(m_form2.get()));
    QCOMPARE(BmtOffset, 0);
    m_form2->Show();
    QCOMPARE(QString::fromStdString(m_form2->Edit1->Text()), QStringLiteral("4")); // kept, never refreshed
}

// Beats are seconds of the day divided by 86.4. 23:30 plus 1 hour is 00:30 of the next day, 1800
// seconds, beat 20. Only one day is taken off or added: 20:00 plus 30 hours gives 26:00, beat
// 1083, and 10:00 minus 40 hours gives -6:00, beat -250.
void TestUnit2::offsetMovesValueAndDateFromNextTick_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("dial");
    QTest::newRow("+1 at 23:30") << 23 << 30 << "1"
                                 << "Internet Time @ 20"
                                 << "Date: 2026-12-16" << 20;
    QTest::newRow("-1 at 00:30") << 0 << 30 << "-1"
                                 << "Internet Time @ 979"
                                 << "Date: 2026-12-14" << 979;
    QTest::newRow("+30 at 20:00") << 20 << 0 << "30"
                                  << "Internet Time @ 1083"
                                  << "Date: 2026-12-16" << 1000;
    QTest::newRow("-40 at 10:00") << 10 << 0 << "-40"
                                  << "Internet Time @ -250"
                                  << "Date: 2026-12-14" << 0;
}

void TestUnit2::offsetMovesValueAndDateFromNextTick()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, offset);
    QFETCH(int, dial);
    m_clock.set({ 2026, 12, 15, hour, minute, 0, 5 });
    // Starts one second early, so the first tick shows the time without the offset and the second
    // lands exactly on the row's time.
    m_clock.advanceSeconds(-1);
    m_form1->Timer1Timer();
    const QString before = text(m_form1->Label2);
    m_form2->Edit1->SetText(offset.toStdString());
    click(m_form2->BitBtn1);
    QCOMPARE(text(m_form1->Label2), before); // nothing moves until the next tick
    m_clock.advanceSeconds(1);
    m_form1->Timer1Timer();
    QTEST(text(m_form1->Label2), "value");
    QTEST(text(m_form1->Label3), "date");
    // Takes the number after the last space of the label and limits it to 0..1000, so 1083 becomes
    // 1000 and -250 becomes 0.
    QCOMPARE(qBound(0, text(m_form1->Label2).section(QLatin1Char(' '), -1).toInt(), 1000), dial);
}

// The refusal's box runs its own loop; the main window's timer keeps ticking behind it.
void TestUnit2::clockTicksWhileTheBoxIsOpen()
{
    // Puts the real message box back in place of the recorder from init, because this test needs a
    // modal loop.
    TApplication::ResetErrorBoxFunction();
    m_form1->Show();
    m_form1->Timer1Timer();
    QCOMPARE(text(m_form1->Label1), QStringLiteral("12:00:00"));
    m_form2->Show();
    m_form2->Edit1->SetText("abc");
    QString boxText;
    bool ticked = false;
    // Has to be queued before the click: click does not return until the box is closed, so this
    // lambda runs inside the box's loop. The captured locals stay alive for the same reason.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxText = box->windowTitle() + QLatin1Char('|') + box->text();
        m_clock.advanceSeconds(2);
        // Timer1Timer is not called by hand here; the form's real timer must fire, hence the three
        // seconds of patience.
        QTRY_COMPARE_WITH_TIMEOUT(text(m_form1->Label1), QStringLiteral("12:00:02"), 3000);
        ticked = true;
        // Ends the box's loop, which lets the click below return.
        box->accept();
    });
    click(m_form2->BitBtn1);
    QCOMPARE(boxText, QStringLiteral("Tavrin|'abc' ist kein gültiger Integerwert."));
    QVERIFY(ticked);
    // Refused text leaves the stored offset alone and the dialog open.
    QCOMPARE(BmtOffset, 0);
    QVERIFY(shown(m_form2.get()));
}

QTEST_MAIN(TestUnit2)
#include "tst_unit2.moc"
