// SPDX-License-Identifier: MIT
#include "tmaskedit.h"

#include "qtpeer.h"
#include "sysutils.h"
#include "tapplication.h"
#include "tform.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// Checks a masked edit field through the control and through the line edit behind it: what typing,
// pasting and program calls leave in it, how focus and clicks place the cursor, and how a bad
// entry is held back on leaving. Form builds a window with the masked field and a second box to
// move to. Error boxes and beeps are diverted once into members of the test class, and init()
// clears these records before each row. Tests that depend on focus must call showActive() first,
// since only an active window gives its widgets the focus.
const QString TimeMask = QStringLiteral("!90:00:00;1;_");
// The three 9s may stay blank, so this field can be left in any state. In TimeMask only the first
// hour digit is a 9; the 0s must be filled before a changed field may be left.
const QString BeatMask = QStringLiteral("@ 999;1;_");
const QString Caption = QStringLiteral("Tavrin Test");
// Expected word for word both in the box shown after a failed exit and in the exception thrown by
// ValidateEdit().
const QString InvalidInput
    = QStringLiteral("Ungültiger Eingabewert. Benutzen Sie die ESC-Taste, um die Änderungen rückgängig zu machen.");

// How a row's input reaches the field. The last is a program reacting to Return, inside the field's own
// key handling.
enum class Path { Keys, SetMaskedText, LineEditSetText, SetTextOnReturn };

// A window holding the masked field and a plain edit box after it, to move the focus to. `edit` and
// `other` are the controls; `field` and `otherField` the line edits behind them, for keys and clicks.
struct Form
{
    explicit Form(const QString& mask, const QString& timeSeparator = QStringLiteral(":"))
    {
        window.SetClientSize(264, 37);
        edit = Designed(new TMaskEdit(&window), "edit", 8, 8, 120, 21);
        // Set before the mask here; separatorChangeKeepsTheValues() covers the change on a field
        // that already has a mask and digits.
        edit->SetTimeSeparator(timeSeparator.toStdString());
        edit->SetEditMask(mask.toStdString());
        // Created after the masked field, which makes it next in Qt's tab order. With just these
        // two boxes to visit, Tab and Backtab both lead from one to the other.
        other = Designed(new TEdit(&window), "other", 136, 8, 120, 21);
        // An unchecked cast: it holds only as long as the widget behind the control really is a
        // QLineEdit, and the same goes for the next line.
        field = static_cast<QLineEdit*>(QtWidget(edit));
        otherField = static_cast<QLineEdit*>(QtWidget(other));
    }

    bool showActive()
    {
        window.Show();
        // Waits for activation and not just for the window to appear, because focus and the key
        // handling tied to it depend on the active window. The caller must check the result.
        return QTest::qWaitForWindowActive(QtWidget(&window));
    }

    QString text() const
    {
        // Gives blanks where the field is unfilled, whereas EditText() and the line edit show
        // underscores: "07:3 :  " against "07:3_:__".
        return QString::fromStdString(edit->Text());
    }

    TForm window;
    TMaskEdit* edit = nullptr;
    TEdit* other = nullptr;
    QLineEdit* field = nullptr;
    QLineEdit* otherField = nullptr;
};

// One recorded error box, kept in the order of appearance so that tests can count the boxes as
// well as read them.
struct Box
{
    QString caption;
    QString message;
};

QTestEventList typed(const QString& text)
{
    // Only records the clicks. They are replayed by simulate() in the test, and a row can append
    // cursor or erase keys to the list before that.
    QTestEventList keys;
    keys.addKeyClicks(text);
    return keys;
}

} // namespace

// Keeps one application object and one pair of recorders for the whole run. The recorders are
// installed in initTestCase() and removed in cleanupTestCase(), because they capture this object;
// each test sees only its own boxes and beeps.
class TestTMaskEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void entry_data();
    void entry();
    void pasteKeepsWhatFits_data();
    void pasteKeepsWhatFits();
    void separatorChangeKeepsTheValues();
    void focusInSelectsAll();
    void ctrlASelectsAll();
    void clickThenType_data();
    void clickThenType();
    void escapeRestoresTheTextAtEntry();
    void checkOnExit_data();
    void checkOnExit();
    void failedFieldIsCheckedAtEveryLaterExit();
    void switchingWindowsIsNoExit();
    void modalErrorBoxGivesTheFocusBack();
    void widestTextFillsEveryPosition();
    void validateEdit_data();
    void validateEdit();

private:
    void recordBoxes()
    {
        // Kept apart from initTestCase() because modalErrorBoxGivesTheFocusBack() switches to the
        // real box and has to install the recorder again afterwards.
        TApplication::SetErrorBoxFunction([this](const std::string& caption, const std::string& message) {
            m_boxes.append({ QString::fromStdString(caption), QString::fromStdString(message) });
        });
    }

    TApplication m_application;
    QList<Box> m_boxes;
    int m_beeps = 0;
};

void TestTMaskEdit::initTestCase()
{
    m_application.SetTitle(Caption.toStdString());
    recordBoxes();
    TMaskEdit::SetBeepFunction([this] { ++m_beeps; });
}

void TestTMaskEdit::init()
{
    // Runs before every data row, so the counts compared in the tests are absolute and need no
    // earlier value to subtract.
    m_boxes.clear();
    m_beeps = 0;
}

void TestTMaskEdit::cleanupTestCase()
{
    TApplication::ResetErrorBoxFunction();
    TMaskEdit::ResetBeepFunction();
}

void TestTMaskEdit::entry_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("separator");
    // The enum travels as an int and is cast back to Path in entry().
    QTest::addColumn<int>("path");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("beeps");

    // One entry described in two ways, as key presses and as a string set by a program, that must
    // both end in the same text and display. The loop below turns each case into four rows, one
    // for each Path.
    struct Case
    {
        const char* name;
        QString mask;
        QString separator;
        QTestEventList keys; // what a user presses
        QString input; // the same entry given by a program
        QString text;
        QString display;
        int keyBeeps; // programs are never beeped at
    };
    QTestEventList rightThen73000;
    // Passes over the first hour position and leaves it blank; the five digits then fill the
    // others, giving " 7:30:00".
    rightThen73000.addKeyClick(Qt::Key_Right);
    rightThen73000.addKeyClicks(QStringLiteral("73000"));
    QTestEventList rightRightThen5;
    // Positions count from 0 with separators at 2 and 5. The first Right goes to 1, the second
    // jumps over the separator to 3, so the 5 becomes the first minute digit.
    rightRightThen5.addKeyClick(Qt::Key_Right);
    rightRightThen5.addKeyClick(Qt::Key_Right);
    rightRightThen5.addKeyClick(Qt::Key_5);
    // After "07" the cursor already stands behind the separator. Left goes back over it to the 7,
    // which the 5 overwrites: "05".
    QTestEventList leftOverSeparatorThen5 = typed(QStringLiteral("07"));
    leftOverSeparatorThen5.addKeyClick(Qt::Key_Left);
    leftOverSeparatorThen5.addKeyClick(Qt::Key_5);
    QTestEventList backspaceOverSeparator = typed(QStringLiteral("0730"));
    // The cursor stands behind the second separator, so the key has to step over it and blank the
    // 0 before it, leaving "07:3".
    backspaceOverSeparator.addKeyClick(Qt::Key_Backspace);
    QTestEventList homeDelete = typed(QStringLiteral("07"));
    homeDelete.addKeyClick(Qt::Key_Home);
    // Blanks the first position without pulling the 7 forward: digits keep their places when a
    // neighbour is erased.
    homeDelete.addKeyClick(Qt::Key_Delete);

    // A separator typed early completes the hour: in "7:30:00" it moves the 7 to the second
    // position. Each refused key costs one beep, so "0x7:3a" gives two and still yields "07:3".
    // Only the current separator is accepted, which is why a colon beeps under a dot locale.
    const QList<Case> cases {
        { "time untouched", TimeMask, ":", {}, "", "  :  :  ", "__:__:__", 0 },
        { "time in full", TimeMask, ":", typed("07:30:00"), "07:30:00", "07:30:00", "07:30:00", 0 },
        { "hour blank by the separator", TimeMask, ":", typed("7:30:00"), "7:30:00", " 7:30:00", "_7:30:00", 0 },
        { "first position passed over", TimeMask, ":", rightThen73000, " 73000", " 7:30:00", "_7:30:00", 0 },
        { "cursor skips the separator", TimeMask, ":", rightRightThen5, "  :5", "  :5 :  ", "__:5_:__", 0 },
        { "left skips back over the separator", TimeMask, ":", leftOverSeparatorThen5, "05", "05:  :  ", "05:__:__",
          0 },
        { "letters refused", TimeMask, ":", typed("0x7:3a"), "0x7:3a", "07:3 :  ", "07:3_:__", 2 },
        { "backspace over the separator", TimeMask, ":", backspaceOverSeparator, "07:3", "07:3 :  ", "07:3_:__", 0 },
        { "home and delete", TimeMask, ":", homeDelete, " 7", " 7:  :  ", "_7:__:__", 0 },
        { "dot locale", TimeMask, ".", typed("7.30.00"), "7.30.00", " 7.30.00", "_7.30.00", 0 },
        { "colon refused under a dot locale", TimeMask, ".", typed("07:30"), "07:30", "07.30.  ", "07.30.__", 1 },
        { "beat untouched", BeatMask, ":", {}, "", "@    ", "@ ___", 0 },
        { "beat 500", BeatMask, ":", typed("500"), "500", "@ 500", "@ 500", 0 },
        { "beat 50", BeatMask, ":", typed("50"), "50", "@ 50 ", "@ 50_", 0 },
        { "beat letter refused", BeatMask, ":", typed("5a"), "5a", "@ 5  ", "@ 5__", 1 },
    };
    for (const Case& c : cases) {
        QTest::addRow("%s/keys", c.name) << c.mask << c.separator << int(Path::Keys) << c.keys << QString() << c.text
                                         << c.display << c.keyBeeps;
        // The three program rows take the raw input, refused characters included, and expect no
        // beep even where the keys row expects some.
        QTest::addRow("%s/SetText", c.name) << c.mask << c.separator << int(Path::SetMaskedText) << QTestEventList()
                                            << c.input << c.text << c.display << 0;
        QTest::addRow("%s/QLineEdit::setText", c.name) << c.mask << c.separator << int(Path::LineEditSetText)
                                                       << QTestEventList() << c.input << c.text << c.display << 0;
        QTest::addRow("%s/setText on Return", c.name) << c.mask << c.separator << int(Path::SetTextOnReturn)
                                                      << QTestEventList() << c.input << c.text << c.display << 0;
    }
}

void TestTMaskEdit::entry()
{
    QFETCH(QString, mask);
    QFETCH(QString, separator);
    QFETCH(int, path);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(int, beeps);

    Form form(mask, separator);
    // Taken before any input, so that the rows in which nothing is typed can be told from those
    // that change the text.
    const QString initial = form.text();
    switch (Path(path)) {
    case Path::Keys:
        keys.simulate(form.field);
        break;
    case Path::SetMaskedText:
        form.edit->SetText(input.toStdString());
        break;
    case Path::LineEditSetText:
        form.field->setText(input);
        break;
    case Path::SetTextOnReturn:
        // The captured locals are still alive when this runs, since the signal is emitted during
        // the keyClick() below. The handler must run although the field is still blank, or the
        // comparisons would find the untouched text.
        connect(form.field, &QLineEdit::returnPressed, form.field, [&form, &input] { form.field->setText(input); });
        QTest::keyClick(form.field, Qt::Key_Return);
        break;
    }

    QCOMPARE(form.text(), text);
    QCOMPARE(QString::fromStdString(form.edit->EditText()), display);
    QCOMPARE(form.field->text(), display);
    QCOMPARE(m_beeps, beeps);
    // Only a user's change marks the field as modified. Text set by a program does not, even from
    // inside the handling of a key, and neither does a keys row without any keys.
    QCOMPARE(form.edit->Modified(), Path(path) == Path::Keys && text != initial);
}

void TestTMaskEdit::pasteKeepsWhatFits_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QKeySequence>("pasteKey");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");

    struct Case
    {
        const char* name;
        QString mask;
        QString before;
        bool selectAll;
        QString clipboard;
        QString text;
        int beeps;
    };
    // Characters that do not fit are dropped and the rest closes up: "12:3x4" loses the x and the
    // 4 takes the next position. A paste beeps once however much is lost, as with the three
    // surplus digits of "123456789". If nothing fits, even the selected text stays.
    const QList<Case> cases {
        { "whole time", TimeMask, "", true, "07:30:00", "07:30:00", 0 },
        { "time as a field yields it", TimeMask, "", true, " 7:30:00", " 7:30:00", 0 },
        { "junk dropped", TimeMask, "", true, "12:3x4", "12:34:  ", 1 },
        { "too long", TimeMask, "", true, "123456789", "12:34:56", 1 },
        { "overwrites at the cursor", TimeMask, "07:30:00", false, "12", "12:30:00", 0 },
        { "nothing fits keeps the field", TimeMask, "07:30:00", true, "abc", "07:30:00", 1 },
        { "beat with its prefix", BeatMask, "", true, "@ 500", "@ 500", 0 },
        { "beat digit replaces the selection", BeatMask, "123", true, "9", "@ 9  ", 0 },
    };
    // Both shortcuts are spelled out so that each is tested on every platform, whatever its
    // standard paste key is.
    const QList<QPair<const char*, QKeySequence>> keys { { "Ctrl+V", QKeySequence(Qt::CTRL | Qt::Key_V) },
                                                         { "Shift+Insert", QKeySequence(Qt::SHIFT | Qt::Key_Insert) } };
    for (const Case& c : cases) {
        for (const auto& [keyName, key] : keys) {
            QTest::addRow("%s/%s", c.name, keyName)
                << c.mask << c.before << c.selectAll << c.clipboard << key << c.text << c.beeps;
        }
    }
}

void TestTMaskEdit::pasteKeepsWhatFits()
{
    QFETCH(QString, mask);
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(QString, clipboard);
    QFETCH(QKeySequence, pasteKey);
    QFETCH(QString, text);
    QFETCH(int, beeps);

    Form form(mask);
    form.edit->SetText(before.toStdString());
    // Without the selection the cursor must stand at the start after SetText(): in the row
    // "overwrites at the cursor", "12" replaces just the hour of 07:30:00.
    if (selectAll) {
        form.edit->SelectAll();
    }
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keySequence(form.field, pasteKey);

    QCOMPARE(form.text(), text);
    QCOMPARE(m_beeps, beeps);
}

void TestTMaskEdit::separatorChangeKeepsTheValues()
{
    Form form(TimeMask);
    form.edit->SetText("7:30");
    form.edit->SetTimeSeparator(".");

    // The digits stay in their positions, blanks included, and only the separators between them
    // are exchanged: "_7:30:__" becomes "_7.30.__".
    QCOMPARE(QString::fromStdString(form.edit->EditText()), QStringLiteral("_7.30.__"));
    QCOMPARE(form.text(), QStringLiteral(" 7.30.  "));
    QCOMPARE(QString::fromStdString(form.edit->TimeSeparator()), QStringLiteral("."));
}

void TestTMaskEdit::focusInSelectsAll()
{
    Form form(TimeMask);
    form.edit->SetText("07:30:00");
    QVERIFY(form.showActive());
    // The focus has to start elsewhere, so that the Tab below really brings it into the masked
    // field.
    form.otherField->setFocus();
    QTRY_VERIFY(form.otherField->hasFocus());

    QTest::keyClick(form.otherField, Qt::Key_Tab);
    QTRY_VERIFY(form.field->hasFocus());
    QCOMPARE(form.field->selectedText(), QStringLiteral("07:30:00"));

    // So the first key replaces the whole time.
    QTest::keyClick(form.field, Qt::Key_1);
    QCOMPARE(form.text(), QStringLiteral("1 :  :  "));
}

void TestTMaskEdit::ctrlASelectsAll()
{
    // In the masked field and in a plain box alike, and nothing is typed.
    Form form(TimeMask);
    form.edit->SetText("07:30:00");
    form.other->SetText("C:\\alarm.mp3");
    QVERIFY(form.showActive());
    for (QLineEdit* field : { form.field, form.otherField }) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Drops the selection that entering the field may have made; otherwise the checks could
        // pass without Ctrl+A doing anything.
        field->setCursorPosition(2);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectionStart(), 0);
        QCOMPARE(field->selectedText(), field->text());
    }
    // Had the key been taken as a letter, it would have replaced the selection in the plain box or
    // caused a beep in the masked one.
    QCOMPARE(form.text(), QStringLiteral("07:30:00"));
    QCOMPARE(QString::fromStdString(form.other->Text()), QStringLiteral("C:\\alarm.mp3"));
    QCOMPARE(m_beeps, 0);
}

void TestTMaskEdit::clickThenType_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("at"); // share of the field's width
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    // Wherever the click lands in an empty field, even past its last position, typing starts at the first.
    QTest::newRow("time, right end") << TimeMask << 0.95 << "002500"
                                     << "00:25:00";
    QTest::newRow("time, middle") << TimeMask << 0.3 << "002500"
                                  << "00:25:00";
    QTest::newRow("beat, right end") << BeatMask << 0.95 << "500"
                                     << "@ 500";
    QTest::newRow("beat, on the @") << BeatMask << 0.02 << "500"
                                    << "@ 500";
}

void TestTMaskEdit::clickThenType()
{
    QFETCH(QString, mask);
    QFETCH(double, at);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    Form form(mask);
    QVERIFY(form.showActive());
    // Gives the click a real change of focus to cause, so that the cursor is placed by entering
    // and clicking together.
    form.otherField->setFocus();
    QTRY_VERIFY(form.otherField->hasFocus());

    // In a field 120 wide, a share of 0.95 clicks at about x = 114, behind the mask's last
    // position, and 0.02 at x = 2, on its first character.
    QTest::mouseClick(form.field, Qt::LeftButton, {}, QPoint(int(form.field->width() * at), form.field->height() / 2));
    QTRY_VERIFY(form.field->hasFocus());
    QTest::keyClicks(form.field, keys);
    QCOMPARE(form.text(), text);
    QCOMPARE(m_beeps, 0);
}

void TestTMaskEdit::escapeRestoresTheTextAtEntry()
{
    Form form(TimeMask);
    form.edit->SetText("07:30:00");
    QVERIFY(form.showActive());
    form.field->setFocus();
    QTRY_VERIFY(form.field->hasFocus());
    QTest::keyClicks(form.field, QStringLiteral("12:00:00"));
    form.otherField->setFocus();
    QTRY_VERIFY(form.otherField->hasFocus());
    form.field->setFocus(); // entered again: this is the text Escape goes back to
    QTRY_VERIFY(form.field->hasFocus());

    // The whole time is selected on entry, so this single key replaces it and leaves the other
    // positions blank.
    QTest::keyClicks(form.field, QStringLiteral("3"));
    QCOMPARE(form.text(), QStringLiteral("3 :  :  "));
    QVERIFY(form.edit->Modified());

    // Sent by hand instead of through keyClick(), because the test has to read afterwards whether
    // the field accepted the event.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.field, &escape);
    QVERIFY(escape.isAccepted());
    // Not 07:30:00, the text of the first entry: the text to go back to is taken anew each time
    // the field is entered.
    QCOMPARE(form.text(), QStringLiteral("12:00:00"));
    QVERIFY(!form.edit->Modified());

    // Unchanged, the field leaves Escape to its dialog.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.field, &again);
    QVERIFY(!again.isAccepted());
    QCOMPARE(form.text(), QStringLiteral("12:00:00"));

    // Restored, the field is unchanged again and may be left with its empty required positions untouched.
    form.edit->SetText("");
    // The 7 alone would fail the check on leaving. Escape takes it back together with the modified
    // state, so the exit below raises no box.
    QTest::keyClicks(form.field, QStringLiteral("7"));
    QTest::keyClick(form.field, Qt::Key_Escape);
    form.otherField->setFocus();
    QTRY_VERIFY(form.otherField->hasFocus());
    QVERIFY(m_boxes.isEmpty());
}

void TestTMaskEdit::checkOnExit_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<bool>("fails");
    // Read only in rows that fail; the others carry 0 as a filler.
    QTest::addColumn<int>("cursor"); // where the failed field puts the cursor

    // Ends as blank as the untouched field but counts as changed, so it is checked on leaving and
    // fails at position 1, the first required one.
    QTestEventList typedThenErased = typed(QStringLiteral("1"));
    typedThenErased.addKeyClick(Qt::Key_Backspace);

    const QStringList ways { "Tab", "Backtab", "click", "setFocus" };
    for (const QString& way : ways) {
        const QByteArray w = way.toLatin1();
        QTest::addRow("untouched/%s", w.constData()) << TimeMask << QTestEventList() << way << false << 0;
        QTest::addRow("complete/%s", w.constData()) << TimeMask << typed("07:30:00") << way << false << 0;
        QTest::addRow("hour blank by the separator/%s", w.constData())
            << TimeMask << typed("7:30:00") << way << false << 0;
        QTest::addRow("hour only/%s", w.constData()) << TimeMask << typed("7") << way << true << 1;
        // "07:3" fills positions 0, 1 and 3; position 2 is the separator, so the first one missing
        // is 4.
        QTest::addRow("minute missing/%s", w.constData()) << TimeMask << typed("07:3") << way << true << 4;
        QTest::addRow("changed back to empty/%s", w.constData()) << TimeMask << typedThenErased << way << true << 1;
        QTest::addRow("nothing required/%s", w.constData()) << BeatMask << typed("5") << way << false << 0;
    }
}

void TestTMaskEdit::checkOnExit()
{
    QFETCH(QString, mask);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, leaveBy);
    QFETCH(bool, fails);
    QFETCH(int, cursor);

    Form form(mask);
    QVERIFY(form.showActive());
    form.field->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.field->hasFocus());
    keys.simulate(form.field);

    if (leaveBy == QLatin1String("Tab")) {
        QTest::keyClick(form.field, Qt::Key_Tab);
    } else if (leaveBy == QLatin1String("Backtab")) {
        // Qt reports Shift+Tab as its own key, Backtab, with the Shift modifier still set.
        QTest::keyClick(form.field, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (leaveBy == QLatin1String("click")) {
        QTest::mouseClick(form.otherField, Qt::LeftButton);
    } else {
        form.otherField->setFocus();
    }

    if (!fails) {
        QTRY_VERIFY(form.otherField->hasFocus());
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(m_beeps, 0);
        return;
    }
    // The focus may come back only after some events, hence the waiting check. The plain
    // comparisons after it rely on the exit being over.
    QTRY_VERIFY(form.field->hasFocus());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().caption, QString::fromStdString(Application->Title()));
    QCOMPARE(m_boxes.first().message, InvalidInput);
    QCOMPARE(m_beeps, 1);
    QCOMPARE(form.field->cursorPosition(), cursor);
    // Coming back after a failure must not select everything as an ordinary entry does, or the
    // next key would wipe what was already typed.
    QVERIFY(!form.field->hasSelectedText());
    QVERIFY(!form.otherField->hasFocus());
}

void TestTMaskEdit::failedFieldIsCheckedAtEveryLaterExit()
{
    Form form(TimeMask);
    QVERIFY(form.showActive());
    form.field->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.field->hasFocus());
    QTest::keyClicks(form.field, QStringLiteral("7"));

    QTest::keyClick(form.field, Qt::Key_Tab);
    QTRY_COMPARE(m_boxes.size(), 1);
    QTRY_VERIFY(form.field->hasFocus());

    // Nothing typed since: the field is still the changed one and fails again, by any way out.
    QTest::mouseClick(form.otherField, Qt::LeftButton);
    QTRY_COMPARE(m_boxes.size(), 2);
    QTRY_VERIFY(form.field->hasFocus());
    QCOMPARE(form.field->cursorPosition(), 1);

    // The cursor sits on the missing digit, so typing goes on from there.
    QTest::keyClicks(form.field, QStringLiteral("0:30:00"));
    // The 7 typed before the failure is kept as the first digit and the rest follows at position
    // 1. The field then passes with the hour 70: the check asks only for filled positions, not for
    // a valid time.
    QCOMPARE(form.text(), QStringLiteral("70:30:00"));
    QTest::keyClick(form.field, Qt::Key_Tab);
    QTRY_VERIFY(form.otherField->hasFocus());
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_beeps, 2);
}

void TestTMaskEdit::switchingWindowsIsNoExit()
{
    Form form(TimeMask);
    QVERIFY(form.showActive());
    form.field->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.field->hasFocus());
    QTest::keyClicks(form.field, QStringLiteral("7"));

    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    // By now the field has lost the focus to another window, so an exit check made on any loss of
    // focus would already have recorded a box.
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(m_boxes.isEmpty());

    // Back in the window the field is still the changed one: leaving it now is checked.
    QtWidget(&form.window)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(QtWidget(&form.window)));
    QTRY_VERIFY(form.field->hasFocus());
    // The time away must not reset the changed state, or the Tab below would leave the incomplete
    // field unchecked.
    QVERIFY(form.edit->Modified());
    QTest::keyClick(form.field, Qt::Key_Tab);
    QTRY_COMPARE(m_boxes.size(), 1);
    QTRY_VERIFY(form.field->hasFocus());
}

void TestTMaskEdit::modalErrorBoxGivesTheFocusBack()
{
    // The application's real box: modal, it takes the focus from the window and gives it back when closed,
    // all while the failed field's exit is still being handled.
    TApplication::ResetErrorBoxFunction();
    // Puts the recorder back on every way out, including the early return of a failed QVERIFY, so
    // that later tests do not open real boxes.
    const auto recordAgain = qScopeGuard([this] { recordBoxes(); });
    int closed = 0;
    QTimer closer;
    // The Tab press below does not return while the box is open, so the box has to be closed from
    // inside its own event loop. This timer looks for one every 10 ms and counts those it closes.
    connect(&closer, &QTimer::timeout, this, [&closed] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++closed;
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(10);

    Form form(TimeMask);
    QVERIFY(form.showActive());
    form.field->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.field->hasFocus());
    QTest::keyClicks(form.field, QStringLiteral("7"));

    // The field is asked before the focus moves: the next one never has it, not even for a moment a screen
    // reader would announce.
    struct FocusCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            count += event->type() == QEvent::FocusIn ? 1 : 0;
            // Passes the event on, so that counting does not change how the box receives the
            // focus.
            return QObject::eventFilter(watched, event);
        }
    } nextFocused;
    form.otherField->installEventFilter(&nextFocused);
    QTest::keyClick(form.field, Qt::Key_Tab);
    QCOMPARE(closed, 1); // the exit waited for the box
    QTRY_VERIFY(form.field->hasFocus());
    QCOMPARE(form.field->cursorPosition(), 1);
    QVERIFY(!form.otherField->hasFocus());
    QCOMPARE(nextFocused.count, 0);

    // A second try without further typing: the focus given back by the closed box must not count
    // as a new entry that clears the changed state.
    QTest::keyClick(form.field, Qt::Key_Tab);
    QCOMPARE(closed, 2);
    QTRY_VERIFY(form.field->hasFocus());
}

// The box must hold the field once filled, not only as it stands empty.
void TestTMaskEdit::widestTextFillsEveryPosition()
{
    Form time(TimeMask, QStringLiteral("."));
    // Each digit position holds a 0, the optional first one too, with the separator in use between
    // them.
    QCOMPARE(QString::fromStdString(time.edit->WidestText()), QStringLiteral("00.00.00"));
    Form beat(BeatMask);
    // Partly filled on purpose: the widest text depends on the mask and not on what was entered.
    beat.edit->SetText("5");
    QCOMPARE(QString::fromStdString(beat.edit->WidestText()), QStringLiteral("@ 000"));
}

void TestTMaskEdit::validateEdit_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<int>("cursor");

    QTest::newRow("complete time") << TimeMask << "07:30:00" << false << 0;
    QTest::newRow("hour blank") << TimeMask << " 7:30:00" << false << 0;
    QTest::newRow("minute missing") << TimeMask << " 7:3" << true << 4;
    // Unlike leaving the field, an explicit check also covers text that no user has changed.
    // Position 0 may stay blank, so the cursor goes to 1.
    QTest::newRow("empty time") << TimeMask << "" << true << 1;
    QTest::newRow("empty beat") << BeatMask << "" << false << 0;
}

void TestTMaskEdit::validateEdit()
{
    QFETCH(QString, mask);
    QFETCH(QString, input);
    QFETCH(bool, throws);
    QFETCH(int, cursor);

    // The window is never shown here, so the check and its placing of the cursor have to work
    // without focus.
    Form form(mask);
    form.edit->SetText(input.toStdString());
    try {
        form.edit->ValidateEdit();
        // Reached only if nothing was thrown, as the one in the handler is only after a throw;
        // together they catch both a missing and an unexpected error.
        QVERIFY(!throws);
    } catch (const EDBEditError& error) {
        QVERIFY(throws);
        QCOMPARE(QString::fromStdString(error.Message), InvalidInput);
        QCOMPARE(form.field->cursorPosition(), cursor);
    }
}

QTEST_MAIN(TestTMaskEdit)
#include "tst_tmaskedit.moc"
