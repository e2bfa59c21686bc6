// SPDX-License-Identifier: MIT
#include "unit2.h"

#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "settings.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "unit1.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

class TestUnit2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout();
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void enterInTheEditClicksOk();
    void titleBarCloseStoresNothing();
    void offsetMovesValueAndDateFromNextTick_data();
    void offsetMovesValueAndDateFromNextTick();
    void clockTicksWhileTheBoxIsOpen();

private:
    TApplication m_application;
    QStringList m_boxes;
    FakeTimeSource m_clock;
    FakeExecPlatform m_launcher;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
};

void TestUnit2::initTestCase()
{
    m_application.setTitle(QStringLiteral("Tavrin"));
}

void TestUnit2::init()
{
    ResetSharedSettings();
    m_boxes.clear();
    TApplication::setErrorBoxFunction(
        [this](const QString& caption, const QString& message) { m_boxes << caption + QLatin1Char('|') + message; });
    m_clock.set({ 2026, 12, 15, 12, 0, 0, 5 });
    m_form1 = std::make_unique<TForm1>(m_clock, m_launcher);
    Form1 = m_form1.get();
    m_form2 = std::make_unique<TForm2>();
    Form2 = m_form2.get();
}

void TestUnit2::cleanup()
{
    m_form2.reset();
    m_form1.reset();
    TApplication::resetErrorBoxFunction();
}

void TestUnit2::layout()
{
    TForm2& form = *m_form2;
    QCOMPARE(form.windowTitle(), QStringLiteral("BMT"));
    QCOMPARE(form.size(), QSize(144, 111));
    QCOMPARE(form.label1->text(), QStringLiteral("Timedifference to BMT "));
    QCOMPARE(form.Label2->text(), QStringLiteral("(Centraleurope +/- 0 hours)"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("0"));
    QCOMPARE(form.Edit1->geometry(), QRect(10, 48, 57, 21));
    QCOMPARE(form.BitBtn1->text(), QStringLiteral("OK"));
    QVERIFY(!form.BitBtn1->icon().isNull());
    QCOMPARE(form.defaultButton(), form.BitBtn1);
    QCOMPARE(form.Edit1->nextInFocusChain(), form.BitBtn1);

    form.Show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.Edit1);
    QCOMPARE(form.Edit1->selectedText(), QStringLiteral("0")); // typing replaces the whole text
}

void TestUnit2::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::newRow("minus one") << "-1" << -1;
    QTest::newRow("plus two") << "+2" << 2;
    QTest::newRow("blank then 5") << " 5" << 5;
    QTest::newRow("hex A") << "$A" << 10;
    QTest::newRow("hex all ones") << "$FFFFFFFF" << -1;
    QTest::newRow("beyond a day") << "30" << 30;
}

void TestUnit2::accepted()
{
    QFETCH(QString, text);
    m_form2->Show();
    m_form2->Edit1->setText(text);
    QVERIFY(!m_form1->isVisible());
    m_form2->BitBtn1->click();
    QTEST(int(BmtOffset), "offset");
    QVERIFY(m_form2->isHidden());
    QVERIFY(m_form1->isVisible()); // brought forward
    QVERIFY(m_boxes.isEmpty());
}

void TestUnit2::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("trailing blank") << "5 ";
    QTest::newRow("fraction") << "1.5";
    QTest::newRow("empty") << "";
    QTest::newRow("too large") << "2147483648";
    QTest::newRow("C hex") << "0x10";
    QTest::newRow("full-width digits") << QString::fromUtf8("１２");
    QTest::newRow("right-to-left digits") << QString::fromUtf8("١٢");
    QTest::newRow("shell text") << "$(rm -rf ~); `x` | y & z";
}

void TestUnit2::refused()
{
    QFETCH(QString, text);
    BmtOffset = 3;
    m_form2->Show();
    m_form2->Edit1->setText(text);
    m_form2->BitBtn1->click();
    QCOMPARE(m_boxes, QStringList(QStringLiteral("Tavrin|'%1' ist kein gültiger Integerwert.").arg(text)));
    QCOMPARE(BmtOffset, 3);
    QVERIFY(m_form2->isVisible());
    QCOMPARE(m_form2->Edit1->text(), text);
    QVERIFY(!m_form1->isVisible()); // not brought forward
    m_boxes.clear();
    m_form2->Button1Click(); // same body
    QCOMPARE(m_boxes.size(), 1);
}

void TestUnit2::enterInTheEditClicksOk()
{
    m_form2->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form2.get()));
    m_form2->Edit1->setFocus();
    QTest::keyClicks(m_form2->Edit1, QStringLiteral("-7"));
    QTest::keyClick(m_form2->Edit1, Qt::Key_Return);
    QCOMPARE(BmtOffset, -7);
    QVERIFY(m_form2->isHidden());
}

void TestUnit2::titleBarCloseStoresNothing()
{
    m_form2->Show();
    m_form2->Edit1->setText(QStringLiteral("4"));
    m_form2->close();
    QVERIFY(m_form2->isHidden());
    QCOMPARE(BmtOffset, 0);
    m_form2->Show();
    QCOMPARE(m_form2->Edit1->text(), QStringLiteral("4")); // kept, never refreshed
}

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
    m_clock.advanceSeconds(-1);
    m_form1->Timer1Timer();
    const QString before = m_form1->Label2->text();
    m_form2->Edit1->setText(offset);
    m_form2->BitBtn1->click();
    QCOMPARE(m_form1->Label2->text(), before); // nothing moves until the next tick
    m_clock.advanceSeconds(1);
    m_form1->Timer1Timer();
    QTEST(m_form1->Label2->text(), "value");
    QTEST(m_form1->Label3->text(), "date");
    QCOMPARE(qBound(0, m_form1->Label2->text().section(QLatin1Char(' '), -1).toInt(), 1000), dial);
}

// The refusal's box runs its own loop; the main window's timer keeps ticking behind it.
void TestUnit2::clockTicksWhileTheBoxIsOpen()
{
    TApplication::resetErrorBoxFunction();
    m_form1->show();
    m_form1->Timer1Timer();
    QCOMPARE(m_form1->Label1->text(), QStringLiteral("12:00:00"));
    m_form2->Show();
    m_form2->Edit1->setText(QStringLiteral("abc"));
    QString text;
    bool ticked = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        text = box->windowTitle() + QLatin1Char('|') + box->text();
        m_clock.advanceSeconds(2);
        QTRY_COMPARE_WITH_TIMEOUT(m_form1->Label1->text(), QStringLiteral("12:00:02"), 3000);
        ticked = true;
        box->accept();
    });
    m_form2->BitBtn1->click();
    QCOMPARE(text, QStringLiteral("Tavrin|'abc' ist kein gültiger Integerwert."));
    QVERIFY(ticked);
    QCOMPARE(BmtOffset, 0);
    QVERIFY(m_form2->isVisible());
}

QTEST_MAIN(TestUnit2)
#include "tst_unit2.moc"
