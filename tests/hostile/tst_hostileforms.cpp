// SPDX-License-Identifier: MIT
// Every hostile text as a BMT offset typed into the BMT dialog and as the file the bell opens.
#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "hostileinputs.h"
#include "qthelpers.h"
#include "settings.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tlabel.h"
#include "ttimer.h"
#include "unit1.h"
#include "unit2.h"
#include "unit4.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

namespace {

// The table's texts that are whole numbers, with their values; every other one must be refused.
const std::map<std::string, int>& integers()
{
    static const std::map<std::string, int> values = {
        { "one-digit", 7 },
        { "int-min", INT_MIN },
        { "hex-max", INT_MAX },
    };
    return values;
}

// Rows carry the table's bytes; QByteArray keeps embedded NULs.
void addInputRows()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const HostileInput& input : HostileInputs()) {
        QTest::newRow(input.name.c_str()) << QByteArray::fromStdString(input.bytes);
    }
}

} // namespace

class TestHostileForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bmtText_data();
    void bmtText();
    void alarmFile_data();
    void alarmFile();
    void alarmFileField_data();
    void alarmFileField();

private:
    TApplication m_application;
    QStringList m_boxes;
    FakeTimeSource m_clock;
    std::unique_ptr<FakeExecPlatform> m_launcher;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
};

void TestHostileForms::initTestCase()
{
    m_application.SetTitle("Tavrin");
    for (const auto& entry : integers()) {
        const auto& inputs = HostileInputs();
        const bool inTable = std::any_of(inputs.begin(), inputs.end(),
                                         [&](const HostileInput& input) { return input.name == entry.first; });
        QVERIFY2(inTable, entry.first.c_str());
    }
}

void TestHostileForms::init()
{
    ResetSharedSettings();
    useLocale(QLocale::c());
    m_boxes.clear();
    recordBoxes(m_boxes);
    m_clock.set({ 2026, 12, 15, 12, 0, 0, 5 });
    m_launcher = std::make_unique<FakeExecPlatform>();
    m_form1 = std::make_unique<TForm1>(m_clock, *m_launcher);
    Form1 = m_form1.get();
    m_form2 = std::make_unique<TForm2>();
    Form2 = m_form2.get();
    m_form1->Timer1Timer();
}

void TestHostileForms::cleanup()
{
    m_form2.reset();
    m_form1.reset();
    TApplication::ResetErrorBoxFunction();
}

void TestHostileForms::bmtText_data()
{
    addInputRows();
}

// A refusal names the text in one box and changes nothing; a whole number is taken. Either way the clock
// goes on to the next second without a further box, whatever offset it now has to apply.
void TestHostileForms::bmtText()
{
    QFETCH(QByteArray, bytes);
    const std::string name = QTest::currentDataTag();
    constexpr int before = 3;
    BmtOffset = before;
    m_form2->Show();
    m_form2->Edit1->SetText(bytes.toStdString());
    // What the field holds is what the user sees and what the box must quote.
    const QString held = QString::fromStdString(m_form2->Edit1->Text());

    click(m_form2->BitBtn1);

    const auto integer = integers().find(name);
    if (integer != integers().end()) {
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
        QCOMPARE(BmtOffset, integer->second);
        QVERIFY(!shown(m_form2.get()));
    } else {
        QCOMPARE(m_boxes, QStringList(QStringLiteral("Tavrin|'%1' ist kein gültiger Integerwert.").arg(held)));
        QCOMPARE(BmtOffset, before);
        QVERIFY(shown(m_form2.get()));
        QCOMPARE(QString::fromStdString(m_form2->Edit1->Text()), held);
    }

    m_boxes.clear();
    QVERIFY(QtTimerOf(m_form1->Timer1)->isActive());
    m_clock.advanceSeconds(1);
    m_form1->Timer1Timer();
    QCOMPARE(text(m_form1->Label1), QStringLiteral("12:00:01"));
    QVERIFY(text(m_form1->Label2).startsWith(QStringLiteral("Internet Time @ ")));
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
}

void TestHostileForms::alarmFile_data()
{
    addInputRows();
}

// The bell hands the stored bytes to the launcher as the one file, untouched: no quoting, no
// interpretation. A name with a NUL, which every road would cut there and so open another file, is refused
// and said so instead. Either way the launch handle is released and the bell disarmed.
void TestHostileForms::alarmFile()
{
    QFETCH(QByteArray, bytes);
    AlarmFile = bytes.toStdString();
    BellOn = true;

    m_form1->RingBell();

    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
    if (bytes.contains('\0')) {
        QVERIFY(m_launcher->shellExRequests.empty());
        QCOMPARE(m_launcher->failureReports.size(), std::size_t { 1 });
        QVERIFY(!BellOn);
        return;
    }
    QVERIFY(m_launcher->failureReports.empty());
    QCOMPARE(m_launcher->shellExRequests.size(), std::size_t { 1 });
    const FakeExecPlatform::ShellExRequest& request = m_launcher->shellExRequests.back();
    QCOMPARE(QByteArray::fromStdString(request.file), bytes);
    QCOMPARE(request.file.size(), std::size_t(bytes.size()));
    QCOMPARE(request.verb, std::string("open"));
    QVERIFY(request.params.empty());
    QCOMPARE(m_launcher->launchedHandles.size(), std::size_t { 1 });
    QVERIFY(!m_launcher->isHandleOpen(m_launcher->launchedHandles.back()));
    QVERIFY(!BellOn);
    QCOMPARE(AlarmFile, bytes.toStdString());
}

void TestHostileForms::alarmFileField_data()
{
    addInputRows();
}

// Pasted into the Bell dialog's file field: what the field shows is what OK stores for the bell to open,
// a NUL (which shows as nothing) included.
void TestHostileForms::alarmFileField()
{
    QFETCH(QByteArray, bytes);
    TForm4 form4;
    Form4 = &form4;
    form4.Show();
    QVERIFY(QTest::qWaitForWindowActive(QtWidget(&form4)));
    auto* field = static_cast<QLineEdit*>(QtWidget(form4.Edit1));
    field->setFocus(Qt::TabFocusReason);
    QApplication::clipboard()->setText(QString::fromUtf8(bytes));
    QTest::keySequence(field, QKeySequence::Paste);

    QVERIFY(!field->text().contains(QChar(0)));
    QCOMPARE(QString::fromStdString(form4.Edit1->Text()), field->text());
    click(form4.BitBtn1);
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
    QCOMPARE(QString::fromStdString(AlarmFile), field->text());
    Form4 = nullptr;
}

QTEST_MAIN(TestHostileForms)
#include "tst_hostileforms.moc"
