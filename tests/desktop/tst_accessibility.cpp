// SPDX-License-Identifier: MIT
// What a screen reader finds in the four windows, and the About window's links from the keyboard.
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"

#include "accessibletree.h"
#include "columnmenu.h"
#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "qthelpers.h"
#include "settings.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tgauge.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tmaskedit.h"
#include "tpopupmenu.h"
#include "tradiobutton.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>

// Builds the four windows afresh for each test and reads them through Qt's accessibility
// interfaces, as a screen reader would. The expected tree comes from the AccessibleTree table:
// names() checks the role, name, state and value of its rows one at a time, and
// treeHoldsTheRowsAndNothingElse() checks that the windows hold just those controls, nested as
// they should be. The other tests show a window, drive it by key, by click or by accessibility
// action, and look at the result. Time comes from a fake clock, launched addresses end in a fake
// launcher, and error messages are collected in m_boxes, which must be empty when a test ends.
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
    void treeHoldsTheRowsAndNothingElse_data();
    void treeHoldsTheRowsAndNothingElse();
    void dialIsNamedByBeatAndShownOnlyInTheLargeMode();
    void menuItemsAreHeardAsTheKeysReachThem();
    void bellChoicesAreMembersOfTheirGroup();
    void errorBoxBlocksEveryRoadAndGivesTheFocusBack();
    void okButtonShowsItsFocus();
    void tabReachesLinksAfterOk();
    void linkOpensByKeyAndAction_data();
    void linkOpensByKeyAndAction();

private:
    QWidget* form(const QString& name) const;
    QWidget* control(const QString& formName, const QString& name) const;

    TApplication m_application;
    // Messages that would have appeared in an error box. cleanup() fails the test if one is left
    // here, so a test that expects a message has to deal with it itself.
    QStringList m_boxes;
    // Noon with no BMT offset: beat 500.
    FakeTimeSource m_clock { AccessibleTreeInstant };
    // Form1 and Form3 are built on this launcher, so it is made before them and destroyed after
    // them, in cleanup() as well as by the order of the members.
    std::unique_ptr<FakeExecPlatform> m_launcher;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<TForm3> m_form3;
    std::unique_ptr<TForm4> m_form4;
};

namespace {

// What walk() gathers on its way down: a description of each element without a name, for the
// failure message, and the number of elements that a user can operate.
struct Walk
{
    QStringList unnamed;
    int interactive = 0;
};

// The counts in nothingUnnamed_data() rest on this list. ProgressBar belongs to it because the
// dial reports that role, and it is the one element counted in the main window.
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

// Goes depth first, the element before its children, and adds to the same result throughout.
// QVERIFY returns from the current call only: the failure is recorded, but the callers go on with
// the next child.
void walk(QAccessibleInterface* iface, Walk& result)
{
    QVERIFY(iface && iface->isValid());
    const QString who = QStringLiteral("%1 (role %2)").arg(iface->object()->objectName()).arg(int(iface->role()));
    // A name made of blanks counts as no name, since a reader would have nothing to say.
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

// The role Qt must report for each of the class library's.
// clang-format off
constexpr std::pair<TAccessibleRole, QAccessible::Role> QtRoles[] = {
    { TAccessibleRole::Window,       QAccessible::Window },
    { TAccessibleRole::Grouping,     QAccessible::Grouping },
    { TAccessibleRole::StaticText,   QAccessible::StaticText },
    { TAccessibleRole::Link,         QAccessible::Link },
    { TAccessibleRole::PushButton,   QAccessible::PushButton },
    { TAccessibleRole::RadioButton,  QAccessible::RadioButton },
    { TAccessibleRole::EditableText, QAccessible::EditableText },
    { TAccessibleRole::ProgressBar,  QAccessible::ProgressBar },
    { TAccessibleRole::Graphic,      QAccessible::Graphic },
};
// clang-format on

QAccessible::Role qtRoleFor(TAccessibleRole role)
{
    for (const auto& [ours, qt] : QtRoles) {
        if (ours == role) {
            return qt;
        }
    }
    // qFatal() ends the program, so a role that the table above lacks is noticed at once instead
    // of being compared as NoRole.
    qFatal("no Qt role written down for role %d", int(role));
    return QAccessible::NoRole;
}

// Folds the four flags that the table can state into one number, so that a single comparison finds
// both a missing and a surplus flag. A read-only, invisible element gives ReadOnly | Invisible.
// Other states, such as focused or disabled, are left out and cannot fail a row.
unsigned tableState(const QAccessible::State& state)
{
    return (state.checked ? Checked : 0) | (state.readOnly ? ReadOnly : 0) | (state.invisible ? Invisible : 0)
        | (state.defaultButton ? DefaultButton : 0);
}

// Ends the program when there is no interface, so callers may use the result without a null check.
QAccessibleInterface* accessible(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface) {
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    }
    return iface;
}

} // namespace

// Besides its run before the first test, this is called again by the error box test to put the
// recorder back, so it has to stay repeatable.
void TestAccessibility::initTestCase()
{
    m_application.SetTitle("Tavrin");
    // Only the message is kept, not the first argument. A real box would wait for a click that no
    // test but one gives.
    TApplication::SetErrorBoxFunction(
        [this](const std::string&, const std::string& message) { m_boxes << QString::fromStdString(message); });
}

void TestAccessibility::init()
{
    // Comes before the forms are built, so that they do not start from what an earlier test left
    // in the shared settings.
    ResetSharedSettings();
    m_boxes.clear();
    m_launcher = std::make_unique<FakeExecPlatform>();
    m_form1 = std::make_unique<TForm1>(m_clock, *m_launcher);
    m_form2 = std::make_unique<TForm2>();
    m_form3 = std::make_unique<TForm3>(*m_launcher);
    m_form4 = std::make_unique<TForm4>();
    // The globals only borrow the forms, which the unique_ptrs own. They are set anew here because
    // each test has new forms at new addresses.
    Form1 = m_form1.get();
    Form2 = m_form2.get();
    Form3 = m_form3.get();
    Form4 = m_form4.get();
    // The time, beat and date lines are empty until the first tick.
    m_form1->Timer1Timer();
}

// Takes things down in the reverse order of init(), the launcher last because two of the forms
// were given a reference to it. QtTest calls this after a failed test too.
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

// An empty name stands for the window itself, as it does in the rows of AccessibleTree. Any other
// name is looked up among the components of the form, and an unknown one ends the program, so the
// caller gets a usable widget.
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

// The column holds the index of the row instead of the row itself, which spares AccessibleRow a
// registration with Qt's meta type system. The test's name is made of window and control, with
// "window" where the control is empty.
void TestAccessibility::names_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < std::size(AccessibleTree); ++i) {
        const AccessibleRow& row = AccessibleTree[i];
        QTest::addRow("%s %s", row.window, *row.control ? row.control : "window") << int(i);
    }
}

void TestAccessibility::names()
{
    QFETCH(int, row);
    const AccessibleRow& expected = AccessibleTree[row];
    QWidget* window = form(QString::fromLatin1(expected.window));
    // The window has to be on screen before the state is read: Qt reports the widgets of a hidden
    // window as invisible, and the comparison of the flags would fail.
    ControlOf(window)->ParentForm()->Show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWidget* widget = control(QString::fromLatin1(expected.window), QString::fromLatin1(expected.control));
    QAccessibleInterface* iface = accessible(widget);
    QCOMPARE(iface->role(), qtRoleFor(expected.role));
    // A null name in the table means that the control is read by its caption. An empty string is
    // something else: it is compared as it stands.
    const QString name
        = expected.name ? QString::fromUtf8(expected.name) : QString::fromStdString(ControlOf(widget)->Caption());
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(tableState(iface->state()), expected.state);
    // Null in the table stands for no value, which Qt reports as an empty text.
    QCOMPARE(iface->text(QAccessible::Value), QString::fromUtf8(expected.value ? expected.value : ""));
}

void TestAccessibility::treeHoldsTheRowsAndNothingElse_data()
{
    QTest::addColumn<QString>("form");
    for (const char* name : { "Form1", "Form2", "Form3", "Form4" }) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void TestAccessibility::treeHoldsTheRowsAndNothingElse()
{
    QFETCH(QString, form);
    QWidget* window = this->form(form);
    // Walked from the window down; each interface leads to its control, which must sit under the
    // control of the interface above it.
    QSet<QString> found;
    // A stack of elements still to visit, each with the control of the element it was reached
    // from. The window starts it with null, as nothing lies above it.
    QList<QPair<QAccessibleInterface*, const TControl*>> pending { { accessible(window), nullptr } };
    while (!pending.isEmpty()) {
        const auto [iface, parent] = pending.takeLast();
        const TControl* control = ControlOf(iface->object());
        QVERIFY2(control, qPrintable(iface->object()->objectName()));
        const bool isWindow = control == ControlOf(window);
        // The accessible group goes before the drawn parent. A radio button drawn directly on the
        // window but grouped with a box must be found under the box.
        const TControl* expectedParent = control->AccessibleGroup() ? control->AccessibleGroup() : control->Parent();
        QCOMPARE(parent, isWindow ? nullptr : expectedParent);
        // The window goes by the empty name, to match the rows whose control is empty.
        const QString name = isWindow ? QString() : QString::fromStdString(control->Name());
        // A control reached twice fails here, for example one listed under its group and still
        // under the window. The set alone would hide the repetition.
        QVERIFY2(!found.contains(name), qPrintable(name));
        found.insert(name);
        for (int i = 0; i < iface->childCount(); ++i) {
            pending.append({ iface->child(i), control });
        }
    }
    QSet<QString> expected;
    for (const AccessibleRow& row : AccessibleTree) {
        if (form == QLatin1String(row.window)) {
            expected.insert(QString::fromLatin1(row.control));
        }
    }
    // Equal sets mean both directions hold: no row of this window is missing from the tree, and
    // the tree has no control without a row.
    QCOMPARE(found, expected);
}

void TestAccessibility::dialIsNamedByBeatAndShownOnlyInTheLargeMode()
{
    m_form1->Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(m_form1.get())));
    QAccessibleInterface* dial = accessible(QtWidget(m_form1->Gauge1));
    QCOMPARE(dial->role(), QAccessible::ProgressBar);
    QVERIFY(dial->state().readOnly);
    // No value to read as a share of the range, no Increase or Decrease the bridge would add for one.
    QVERIFY(!dial->valueInterface());
    QVERIFY(!dial->actionInterface() || dial->actionInterface()->actionNames().isEmpty());
    // The clock stands at noon, half of the day's 1000 beats, hence 500.
    QCOMPARE(dial->text(QAccessible::Name), QStringLiteral("Internet Time @ 500"));
    // Below the small mode's edge the dial and its marks are not there to a reader.
    QVERIFY(dial->state().invisible);
    QVERIFY(accessible(QtWidget(m_form1->Label5))->state().invisible);
    // The line that names it is its label, both ways.
    QAccessibleInterface* line = accessible(QtWidget(m_form1->Label2));
    QVERIFY(dial->relations(QAccessible::Label).contains({ line, QAccessible::Label }));
    QVERIFY(line->relations(QAccessible::Labelled).contains({ dial, QAccessible::Labelled }));

    // One beat is 86.4 seconds; the name moves with the next tick (that no one is told of it at every beat
    // is for the screen reader's client to hear: offscreen, Qt tells no one anything).
    m_clock.advanceSeconds(87);
    // 87 seconds are just over one beat, so 500 becomes 501. The clock is not set back by init(),
    // so tests that run later start from this moved time.
    m_form1->Timer1Timer();
    QCOMPARE(dial->text(QAccessible::Name), QStringLiteral("Internet Time @ 501"));

    m_form1->Mode21Click();
    // The change of mode may reach the widgets only after some events have run, hence the wait,
    // here and on the way back.
    QTRY_VERIFY(!dial->state().invisible);
    QVERIFY(!accessible(QtWidget(m_form1->Label5))->state().invisible);
    m_form1->Mode11Click();
    QTRY_VERIFY(dial->state().invisible);
}

void TestAccessibility::menuItemsAreHeardAsTheKeysReachThem()
{
    m_form1->Show();
    QWidget* window = QtWidget(m_form1.get());
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The key goes to the QWindow and not to a widget, so it passes through Qt's handling of
    // window input, from which a keyboard request for a context menu comes.
    QTest::keyClick(window->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    QtColumnMenu* menu = QtMenuWidget(m_form1->PopupMenu1);
    QTRY_VERIFY(menu->isVisible());
    QAccessibleInterface* popup = accessible(menu);
    QCOMPARE(popup->role(), QAccessible::PopupMenu);
    // Opened by key, the menu has no current item yet. That is why the first Down below lands on
    // the first item and not on the second.
    QVERIFY(!popup->focusChild());

    // Six items, the column break none of them; the two modes check items with their state.
    QStringList items;
    for (int i = 0; i < popup->childCount(); ++i) {
        QAccessibleInterface* item = popup->child(i);
        QCOMPARE(item->parent(), popup);
        // The role decides what else must hold: a CheckBox item has to be checkable, and any other
        // has to be a plain MenuItem that is not.
        const bool check = item->role() == QAccessible::CheckBox;
        QCOMPARE(item->state().checkable, check);
        QVERIFY(check || item->role() == QAccessible::MenuItem);
        items << QStringLiteral("%1%2").arg(item->text(QAccessible::Name),
                                            check ? (item->state().checked ? "[x]" : "[ ]") : "");
    }
    QCOMPARE(items, QStringList({ "Digital[x]", "Digital & Analog[ ]", "About", "Time Option BMT", "Bell", "Quit" }));

    // The item the keys reach is the menu's focus (the events that tell a screen reader so are for its
    // client to hear: offscreen, Qt tells no one anything).
    for (const char* expected : { "Digital", "Digital & Analog", "About" }) {
        QTest::keyClick(menu, Qt::Key_Down);
        QAccessibleInterface* focus = popup->focusChild();
        QVERIFY(focus);
        QCOMPARE(focus->text(QAccessible::Name), expected);
        QVERIFY(focus->state().focused && focus->state().selected);
        // Index and child must agree in both directions, so that a client can find the focused
        // item's place in the menu.
        QCOMPARE(popup->child(popup->indexOfChild(focus)), focus);
    }

    // A screen reader's press chooses the item as a click does.
    QAccessibleActionInterface* choose = popup->child(1)->actionInterface();
    QVERIFY(choose);
    choose->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(m_form1->Mode21->Checked());
    QVERIFY(!menu->isVisible());
}

void TestAccessibility::bellChoicesAreMembersOfTheirGroup()
{
    m_form4->Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(m_form4.get())));
    // Drawn over "Ring the Bell" as the window's own controls, they are read as its members: inside it, and
    // labelled by its caption, as Qt relates the children of a group box.
    for (const TControl* member :
         std::initializer_list<const TControl*> { m_form4->RadioButton1, m_form4->MaskEdit1, m_form4->RadioButton2,
                                                  m_form4->MaskEdit2, m_form4->RadioButton3 }) {
        QAccessibleInterface* iface = accessible(QtWidget(member));
        // RadioButton3 is the counterexample: it is in no group box, so its parent and label are
        // the window itself, whose name is "Bell".
        const QString group
            = member == m_form4->RadioButton3 ? QStringLiteral("Bell") : QStringLiteral("Ring the Bell");
        QCOMPARE(iface->parent()->text(QAccessible::Name), group);
        QStringList labels;
        for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
            labels << other->text(QAccessible::Name);
        }
        // Asks only that the group is among the labels, as a control may have others besides.
        QVERIFY2(labels.contains(group), qPrintable(QString::fromStdString(member->Name()) + ": " + labels.join(u',')));
    }
    // Where they are drawn does not move: the design's places in the window.
    const QWidget* window = QtWidget(m_form4.get());
    // The widget's origin in window coordinates is held against the scaled bounds, so a control
    // moved into its group on screen, and not just for the reader, would be noticed.
    QCOMPARE(QtWidget(m_form4->MaskEdit1)->mapTo(window, QPoint()),
             QPoint(m_form4->MaskEdit1->ScaledBounds().Left, m_form4->MaskEdit1->ScaledBounds().Top));
}

void TestAccessibility::errorBoxBlocksEveryRoadAndGivesTheFocusBack()
{
    // The application's real box.
    TApplication::ResetErrorBoxFunction();
    // A guard and not a last line, because a failing check returns early and the following tests
    // still need the recorder.
    const auto recordAgain = qScopeGuard([this] { initTestCase(); });
    m_form1->Show();
    m_form2->Show();
    QWidget* dialog = QtWidget(m_form2.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(m_form2->Edit1));
    // "x" is not a value the dialog accepts, so pressing OK brings up the box.
    m_form2->Edit1->SetText("x");

    // Filled while the box is open and compared after it has closed, since a failed check inside
    // the lambda would leave only the lambda.
    QWidget* owner = nullptr;
    QStringList enabledBehind;
    int boxes = 0;
    // Has to be set up before the click: the box keeps click() from returning until it is closed,
    // and the timer fires in the event loop that runs meanwhile. The locals taken by reference are
    // still alive then.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        owner = box->parentWidget();
        QVERIFY(box->isEnabled());
        for (QWidget* window : { QtWidget(m_form1.get()), dialog, QtWidget(m_form2->BitBtn1) }) {
            if (!accessible(window)->state().disabled) {
                enabledBehind << window->objectName();
            }
        }
        // A screen reader's press on the dialog's OK behind the box: no second box.
        accessible(QtWidget(m_form2->BitBtn1))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Gives a press that was only queued its chance to open a second box before the boxes are
        // counted.
        QCoreApplication::processEvents();
        // Counts all visible message boxes of the application, whoever owns them. The one already
        // open makes 1.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            boxes += qobject_cast<QMessageBox*>(top) && top->isVisible() ? 1 : 0;
        }
        // Closes the box, which lets the waiting click() return and the comparisons below run.
        box->button(QMessageBox::Ok)->click();
    });
    click(m_form2->BitBtn1);
    // The box must belong to the dialog whose button was pressed, not to the main window, which is
    // open as well.
    QCOMPARE(owner, dialog);
    QCOMPARE(enabledBehind, QStringList());
    QCOMPARE(boxes, 1);
    QVERIFY(dialog->isEnabled() && QtWidget(m_form1.get())->isEnabled());
    QTRY_VERIFY(dialog->isActiveWindow());
    // The focus goes back to the edit with the refused text, where the user has to correct it, and
    // does not stay on OK.
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(m_form2->Edit1));
}

void TestAccessibility::okButtonShowsItsFocus()
{
    // Given by the window (its first control), not by a Tab: still it shows.
    m_form3->Show();
    QWidget* ok = QtWidget(m_form3->BitBtn1);
    QVERIFY(QTest::qWaitForWindowActive(QtWidget(m_form3.get())));
    QTRY_VERIFY(ok->hasFocus());
    // The picture with focus is taken first and compared with one taken after the focus has left.
    // The two must differ, however the focus is drawn.
    const QImage focused = ok->grab().toImage();
    QtWidget(m_form3->Label8)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!ok->hasFocus());
    QVERIFY(focused != ok->grab().toImage());
}

void TestAccessibility::tabReachesLinksAfterOk()
{
    TForm3& about = *m_form3;
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(&about)));
    QTRY_COMPARE(QApplication::focusWidget(), QtWidget(about.BitBtn1));

    // The order in which Tab must go, starting from OK. It ends with OK again, so five steps close
    // the circle.
    const QList<QWidget*> expected { QtWidget(about.Label8), QtWidget(about.Label7), QtWidget(about.Label6),
                                     QtWidget(about.Label12), QtWidget(about.BitBtn1) };
    QList<QWidget*> reached;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget* before = QApplication::focusWidget();
        // The key goes to whichever widget has the focus at the moment, so each step starts where
        // the last one ended.
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != before);
        reached << QApplication::focusWidget();
        // The focused link is underlined, the one left behind no longer.
        if (QWidget* link = reached.last(); dynamic_cast<TLabel*>(ControlOf(link))) {
            QVERIFY(link->font().underline());
            QVERIFY(accessible(link)->state().focused);
        }
        if (dynamic_cast<TLabel*>(ControlOf(before))) {
            QVERIFY(!before->font().underline());
        }
    }
    QCOMPARE(reached, expected);
    // Passing over the links with Tab must not open any of them.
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

    // The two roads to the same click: the press action as a screen reader would call it, without
    // any focus, or a real key, for which the link must have the focus first.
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
        // Waits for the launch, then asks for exactly one, so that a key handled twice does not
        // pass.
        QTRY_COMPARE(m_launcher->shellExRequests.size(), std::size_t { 1 });
        QCOMPARE(m_launcher->shellExRequests.front().file, address.toStdString());
        // The handles closed must be the ones the launcher gave out, so none is left open.
        QCOMPARE(m_launcher->closedHandles, m_launcher->launchedHandles);
    }
    // The key went to the link, not to the window's default button.
    QVERIFY(shown(&about));
}

// Creates the QApplication before the test object, which needs it for its windows. The two core
// tests use no widgets and do without.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
