// SPDX-License-Identifier: MIT
// What a screen reader finds in the four windows, and the About window's links from the keyboard.
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"

#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "qthelpers.h"
#include "settings.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tgauge.h"
#include "tlabel.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nothingUnnamed_data();
    void nothingUnnamed();
    void names_data();
    void names();
    void dialIsReadOnlyRangeNamedByBeat();
    void tabReachesLinksAfterOk();
    void linkOpensByKeyAndAction_data();
    void linkOpensByKeyAndAction();

private:
    QWidget* form(const QString& name) const;
    QWidget* control(const QString& formName, const QString& name) const;

    TApplication m_application;
    QStringList m_boxes;
    // Noon with no BMT offset: beat 500.
    FakeTimeSource m_clock { { 2026, 12, 15, 12, 0, 0, 5 } };
    std::unique_ptr<FakeExecPlatform> m_launcher;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<TForm3> m_form3;
    std::unique_ptr<TForm4> m_form4;
};

namespace {

struct Walk
{
    QStringList unnamed;
    int interactive = 0;
};

bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::ProgressBar:
    case QAccessible::Dial:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
        return true;
    default:
        return false;
    }
}

void walk(QAccessibleInterface* iface, Walk& result)
{
    QVERIFY(iface && iface->isValid());
    const QString who = QStringLiteral("%1 (role %2)").arg(iface->object()->objectName()).arg(int(iface->role()));
    if (iface->text(QAccessible::Name).trimmed().isEmpty()) {
        result.unnamed << who;
    }
    if (isInteractive(iface->role())) {
        ++result.interactive;
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        walk(iface->child(i), result);
    }
}

QAccessibleInterface* accessible(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface) {
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    }
    return iface;
}

} // namespace

void TestAccessibility::initTestCase()
{
    m_application.SetTitle("Tavrin");
    TApplication::SetErrorBoxFunction(
        [this](const std::string&, const std::string& message) { m_boxes << QString::fromStdString(message); });
}

void TestAccessibility::init()
{
    ResetSharedSettings();
    m_boxes.clear();
    m_launcher = std::make_unique<FakeExecPlatform>();
    m_form1 = std::make_unique<TForm1>(m_clock, *m_launcher);
    m_form2 = std::make_unique<TForm2>();
    m_form3 = std::make_unique<TForm3>(*m_launcher);
    m_form4 = std::make_unique<TForm4>();
    Form1 = m_form1.get();
    Form2 = m_form2.get();
    Form3 = m_form3.get();
    Form4 = m_form4.get();
    // The time, beat and date lines are empty until the first tick.
    m_form1->Timer1Timer();
}

void TestAccessibility::cleanup()
{
    m_form4.reset();
    m_form3.reset();
    m_form2.reset();
    m_form1.reset();
    m_launcher.reset();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
}

QWidget* TestAccessibility::form(const QString& name) const
{
    for (const TForm* candidate :
         std::initializer_list<const TForm*> { m_form1.get(), m_form2.get(), m_form3.get(), m_form4.get() }) {
        if (QString::fromStdString(candidate->Name()) == name) {
            return QtWidget(candidate);
        }
    }
    qFatal("no form %s", qPrintable(name));
    return nullptr;
}

QWidget* TestAccessibility::control(const QString& formName, const QString& name) const
{
    QWidget* window = form(formName);
    if (name.isEmpty()) {
        return window;
    }
    const TComponent* owner = ControlOf(window);
    auto* found = QtWidget(dynamic_cast<const TControl*>(owner->FindComponent(name.toStdString())));
    if (!found) {
        qFatal("no control %s in %s", qPrintable(name), qPrintable(formName));
    }
    return found;
}

void TestAccessibility::nothingUnnamed_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("interactive");

    // The counts make sure the walk got to the controls at all.
    QTest::newRow("main window") << "Form1" << 1; // the dial
    QTest::newRow("BMT") << "Form2" << 2; // edit, OK
    QTest::newRow("About") << "Form3" << 5; // four links, OK
    QTest::newRow("Bell") << "Form4" << 8; // four radio buttons, three edits, OK
}

void TestAccessibility::nothingUnnamed()
{
    QFETCH(QString, form);
    Walk result;
    walk(accessible(this->form(form)), result);
    QVERIFY2(result.unnamed.isEmpty(), qPrintable(result.unnamed.join(QStringLiteral(", "))));
    QTEST(result.interactive, "interactive");
}

void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control"); // empty: the window itself
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("main window") << "Form1" << QString() << int(QAccessible::Window) << "Tavrin 1.0";
    QTest::newRow("bell dot") << "Form1"
                              << "Shape1" << int(QAccessible::Graphic) << "Bell armed";
    QTest::newRow("BMT hours") << "Form2"
                               << "Edit1" << int(QAccessible::EditableText) << "Time difference to BMT";
    QTest::newRow("BMT OK") << "Form2"
                            << "BitBtn1" << int(QAccessible::PushButton) << "OK";
    QTest::newRow("About OK") << "Form3"
                              << "BitBtn1" << int(QAccessible::PushButton) << "OK";
    QTest::newRow("mail link") << "Form3"
                               << "Label7" << int(QAccessible::Link) << "tavrin@example.org";
    QTest::newRow("by clock time") << "Form4"
                                   << "RadioButton1" << int(QAccessible::RadioButton) << "Ring at a clock time";
    QTest::newRow("by beat") << "Form4"
                             << "RadioButton2" << int(QAccessible::RadioButton) << "Ring at an Internet Time beat";
    QTest::newRow("clock time") << "Form4"
                                << "MaskEdit1" << int(QAccessible::EditableText) << "Clock time";
    QTest::newRow("beat") << "Form4"
                          << "MaskEdit2" << int(QAccessible::EditableText) << "Beat";
    QTest::newRow("what to open") << "Form4"
                                  << "Edit1" << int(QAccessible::EditableText) << "On Bell start";
    QTest::newRow("Bell OK") << "Form4"
                             << "BitBtn1" << int(QAccessible::PushButton) << "OK";
}

void TestAccessibility::names()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QAccessibleInterface* iface = accessible(this->control(form, control));
    QTEST(int(iface->role()), "role");
    QTEST(iface->text(QAccessible::Name), "name");
}

void TestAccessibility::dialIsReadOnlyRangeNamedByBeat()
{
    QAccessibleInterface* dial = accessible(QtWidget(m_form1->Gauge1));
    QCOMPARE(dial->role(), QAccessible::ProgressBar);
    QVERIFY(dial->state().readOnly);
    QAccessibleValueInterface* value = dial->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 1000);
    QCOMPARE(value->currentValue().toInt(), 500);
    QCOMPARE(dial->text(QAccessible::Name), QStringLiteral("Internet Time @ 500"));

    // One beat is 86.4 seconds; value and name move together with the next tick.
    m_clock.advanceSeconds(87);
    m_form1->Timer1Timer();
    QCOMPARE(value->currentValue().toInt(), 501);
    QCOMPARE(dial->text(QAccessible::Name), QStringLiteral("Internet Time @ 501"));

    value->setCurrentValue(7);
    QCOMPARE(m_form1->Gauge1->Progress(), 501);
}

void TestAccessibility::tabReachesLinksAfterOk()
{
    TForm3& about = *m_form3;
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(&about)));
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(about.BitBtn1));

    const QList<QWidget*> expected { QtWidget(about.Label8), QtWidget(about.Label7), QtWidget(about.Label6),
                                     QtWidget(about.Label12), QtWidget(about.BitBtn1) };
    QList<QWidget*> reached;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != before);
        reached << QApplication::focusWidget();
        // The focused link is underlined, the one left behind no longer.
        if (auto* link = qobject_cast<QLabel*>(reached.last())) {
            QVERIFY(link->font().underline());
            QVERIFY(accessible(link)->state().focused);
        }
        if (auto* left = qobject_cast<QLabel*>(before)) {
            QVERIFY(!left->font().underline());
        }
    }
    QCOMPARE(reached, expected);
    QVERIFY(m_launcher->shellExRequests.empty());
}

void TestAccessibility::linkOpensByKeyAndAction_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("key"); // 0: the accessibility press action
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("address"); // empty: nothing opens

    QTest::newRow("Return") << "Label6" << int(Qt::Key_Return) << int(Qt::NoModifier)
                            << QByteArray("https://tavrin.example.org/index.html");
    QTest::newRow("keypad Enter") << "Label7" << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                  << QByteArray("mailto:tavrin@example.org");
    QTest::newRow("Space") << "Label8" << int(Qt::Key_Space) << int(Qt::NoModifier)
                           << QByteArray("https://beat.example");
    QTest::newRow("press action") << "Label12" << 0 << int(Qt::NoModifier) << QByteArray("https://sponsor.example");
    QTest::newRow("Ctrl+Return is not a click")
        << "Label6" << int(Qt::Key_Return) << int(Qt::ControlModifier) << QByteArray();
}

void TestAccessibility::linkOpensByKeyAndAction()
{
    QFETCH(QString, link);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, address);
    TForm3& about = *m_form3;
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(&about)));
    QWidget* label = control(QStringLiteral("Form3"), link);

    if (key == 0) {
        QAccessibleActionInterface* actions = accessible(label)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
    } else {
        label->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), label);
        QTest::keyClick(label, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }

    if (address.isEmpty()) {
        QVERIFY(m_launcher->shellExRequests.empty());
    } else {
        QTRY_COMPARE(m_launcher->shellExRequests.size(), std::size_t { 1 });
        QCOMPARE(m_launcher->shellExRequests.front().file, address.toStdString());
        QCOMPARE(m_launcher->closedHandles, m_launcher->launchedHandles);
    }
    // The key went to the link, not to the window's default button.
    QVERIFY(shown(&about));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
