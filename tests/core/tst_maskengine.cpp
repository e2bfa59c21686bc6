// SPDX-License-Identifier: MIT
#include "maskengine.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <random>

namespace {

// Drives a masked text field through its keys, deletions, selections, pasted text and cursor
// moves, and compares what it shows, what text it yields and where its cursor ends. The layout,
// editing and cursor tests are tables with one fresh engine per row; in the editing table each
// step is a short command that run() turns into an engine call, and the refusals are added up. A
// last test applies seeded random operations to random masks and checks rules that must hold after
// each one. Positions count code points, so text is converted to UTF-32 on the way in and back to
// QString for comparison.
const QString TimeMask = QStringLiteral("!90:00:00;1;_");
// Both masks end in two fields: 1 keeps the literals in the yielded text, and _ is the character
// shown at an empty position. Here the @ and the space are literals, so the editable positions are
// 2 to 4.
const QString BeatMask = QStringLiteral("@ 999;1;_");

// In UTF-32 one element is one code point, so a character outside the basic plane takes one
// position instead of the two units it has in a QString.
std::u32string u32(const QString& text)
{
    return text.toStdU32String();
}

QString qs(const std::u32string& text)
{
    return QString::fromStdU32String(text);
}

// Runs one step of a script such as "type 07:30", "cursor 3", "select 0 8", "delete", "backspace",
// "insert @ 50", "set 7:30", "sep ." (time separator). Returns how many keys or characters were refused.
int run(MaskEngine& engine, const QString& step)
{
    // Only the first space splits the step. Later ones belong to the argument, so "set  7:30:00"
    // with two spaces passes a text that starts with a blank.
    const qsizetype space = step.indexOf(QLatin1Char(' '));
    const QString verb = space < 0 ? step : step.left(space);
    const QString argument = space < 0 ? QString() : step.mid(space + 1);
    if (verb == QLatin1String("type")) {
        int refused = 0;
        // Typing goes on after a refusal, as a user's keys would, and each refused key counts one.
        for (const char32_t ch : u32(argument)) {
            refused += engine.typeChar(ch) ? 0 : 1;
        }
        return refused;
    }
    if (verb == QLatin1String("cursor")) {
        engine.setCursor(argument.toInt());
        return 0;
    }
    if (verb == QLatin1String("select")) {
        const QStringList bounds = argument.split(QLatin1Char(' '));
        // A missing bound reads as an empty string and becomes 0.
        engine.setSelection(bounds.value(0).toInt(), bounds.value(1).toInt());
        return 0;
    }
    if (verb == QLatin1String("delete")) {
        return engine.deleteForward() ? 0 : 1;
    }
    if (verb == QLatin1String("backspace")) {
        return engine.deleteBackward() ? 0 : 1;
    }
    if (verb == QLatin1String("insert")) {
        // The engine's own count of refused characters is passed on: "12345" inserted into the
        // three beat digits yields 2.
        return engine.insertText(u32(argument));
    }
    if (verb == QLatin1String("set")) {
        return engine.setText(u32(argument));
    }
    if (verb == QLatin1String("sep")) {
        engine.setTimeSeparator(u32(argument));
        return 0;
    }
    // Ends the process, so a misspelt verb in a table cannot pass as a step that does nothing. It
    // does not return, which is why no value follows.
    qFatal("unknown step %s", qPrintable(step));
}

} // namespace

class TestMaskEngine : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void editing_data();
    void editing();
    void refusedKeyChangesNothing();
    void cursorSkipsLiterals_data();
    void cursorSkipsLiterals();
    void anyMaskAndInputKeepsTheFieldConsistent();
};

// The display column shows empty positions as the blank character, while the text column has
// spaces there. A firstEmptyRequired of -1 means that no required position is empty, which also
// makes the field complete.
void TestMaskEngine::layout_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("timeSeparator");
    QTest::addColumn<QString>("dateSeparator");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("firstEmptyRequired");

    // The ! takes no position. A 9 may stay empty and a 0 may not, so the first required gap is
    // position 1.
    QTest::newRow("time") << TimeMask << ":"
                          << "/"
                          << "__:__:__"
                          << "  :  :  " << 1;
    // The colon in a mask stands for the time separator, so the same mask shows dots here; the
    // slash does the same for the date separator.
    QTest::newRow("time under a dot locale") << TimeMask << "."
                                             << "/"
                                             << "__.__.__"
                                             << "  .  .  " << 1;
    QTest::newRow("beat") << BeatMask << ":"
                          << "/"
                          << "@ ___"
                          << "@    " << -1;
    QTest::newRow("date separator") << "00/00/0000;1;_"
                                    << ":"
                                    << "."
                                    << "__.__.____"
                                    << "  .  .    " << 0;
    QTest::newRow("multi-byte separator is one position")
        << "99:99;1;_" << QStringLiteral("\u00b7") << "/" << QStringLiteral("__\u00b7__")
        << QStringLiteral("  \u00b7  ") << -1;
    // Each character of the separator takes a position of its own, which makes this field seven
    // positions long.
    QTest::newRow("separator of several characters") << "99:99"
                                                     << " h "
                                                     << "/"
                                                     << "__ h __"
                                                     << "   h   " << -1;
    QTest::newRow("empty separator means the default") << "99:99"
                                                       << ""
                                                       << ""
                                                       << "__:__"
                                                       << "  :  " << -1;
    // After C++ unescaping the mask is \L\0\:\\9: four escaped literals, then one optional digit.
    // The escaped colon stays a colon and is not a separator.
    QTest::newRow("escaped mask characters are literals") << "\\L\\0\\:\\\\9"
                                                          << ":"
                                                          << "/"
                                                          << "L0:\\_"
                                                          << "L0:\\ " << -1;
    // Only the last two semicolons split off fields. The pattern is 99;99, and * becomes the blank
    // on display, though the text still uses spaces.
    QTest::newRow("semicolon before the two fields is a literal") << "99;99;1;*"
                                                                  << ":"
                                                                  << "/"
                                                                  << "**;**"
                                                                  << "  ;  " << -1;
    // With 0 in the keep field the hyphen shows on display but is left out of the text, which is
    // one character shorter than the field.
    QTest::newRow("literals dropped with ;0") << "L-9;0;_"
                                              << ":"
                                              << "/"
                                              << "_-_"
                                              << "  " << 0;
    // A single field after the pattern is read as the keep field, and the blank character falls
    // back to the underscore.
    QTest::newRow("keep field alone") << "a9;1"
                                      << ":"
                                      << "/"
                                      << "__"
                                      << "  " << -1;
    QTest::newRow("blank character") << "C0;1; "
                                     << ":"
                                     << "/"
                                     << "  "
                                     << "  " << 0;
    QTest::newRow("unprintable blank falls back") << "99;1;\t"
                                                  << ":"
                                                  << "/"
                                                  << "__"
                                                  << "  " << -1;
    // Nothing follows the backslash to be escaped, so it adds no position.
    QTest::newRow("trailing backslash dropped") << "9\\"
                                                << ":"
                                                << "/"
                                                << "_"
                                                << " " << -1;
    QTest::newRow("every class") << "09#LlAaCc"
                                 << ":"
                                 << "/"
                                 << "_________"
                                 << "         " << 0;
    // A field without positions has no required gap, so it counts as complete.
    QTest::newRow("only flags") << "!;0;_"
                                << ":"
                                << "/"
                                << ""
                                << "" << -1;
    QTest::newRow("empty mask") << ""
                                << ":"
                                << "/"
                                << ""
                                << "" << -1;
}

void TestMaskEngine::layout()
{
    QFETCH(QString, mask);
    QFETCH(QString, timeSeparator);
    QFETCH(QString, dateSeparator);
    QFETCH(QString, display);
    QFETCH(QString, text);
    QFETCH(int, firstEmptyRequired);

    MaskEngine engine;
    engine.setTimeSeparator(u32(timeSeparator));
    engine.setDateSeparator(u32(dateSeparator));
    engine.setMask(u32(mask));

    QCOMPARE(qs(engine.displayText()), display);
    QCOMPARE(qs(engine.text()), text);
    // The length is taken in code points, matching how the engine counts positions.
    QCOMPARE(engine.size(), static_cast<int>(u32(display).size()));
    QCOMPARE(engine.firstEmptyRequired(), firstEmptyRequired);
    QCOMPARE(engine.isComplete(), firstEmptyRequired < 0);
}

// The steps of a row run in order on one engine. The text, display and cursor columns describe the
// end state, and refused is the total over the steps.
void TestMaskEngine::editing_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("refused");

    // Time field.
    QTest::newRow("time untouched") << TimeMask << QStringList() << "  :  :  "
                                    << "__:__:__" << 0 << 0;
    QTest::newRow("time in full") << TimeMask << QStringList { "type 07:30:00" } << "07:30:00"
                                  << "07:30:00" << 8 << 0;
    QTest::newRow("time digits only") << TimeMask << QStringList { "type 073000" } << "07:30:00"
                                      << "07:30:00" << 8 << 0;
    // A separator typed after a half-filled section moves on to the next one. With ! in the mask
    // the digits are pushed to the back of their section, so 7 goes from position 0 to position 1.
    QTest::newRow("separator moves the blank of the hour to the front")
        << TimeMask << QStringList { "type 7:30:00" } << " 7:30:00"
        << "_7:30:00" << 8 << 0;
    QTest::newRow("first hour position passed over")
        << TimeMask << QStringList { "cursor 1", "type 73000" } << " 7:30:00"
        << "_7:30:00" << 8 << 0;
    // The first colon passes the separator and the second passes the empty minutes, so 45 lands in
    // the seconds and no key is refused.
    QTest::newRow("separator in an empty section skips it") << TimeMask << QStringList { "type 12::45" } << "12:  :45"
                                                            << "12:__:45" << 8 << 0;
    QTest::newRow("separator typed before a literal")
        << TimeMask << QStringList { "type 1", "cursor 2", "type :" } << " 1:  :  "
        << "_1:__:__" << 3 << 0;
    // The x and the a are refused where they are typed, and the keys after them continue at the
    // same position.
    QTest::newRow("letters refused") << TimeMask << QStringList { "type 0x7:3a" } << "07:3 :  "
                                     << "07:3_:__" << 4 << 2;
    QTest::newRow("keys past the end refused") << TimeMask << QStringList { "type 123456789" } << "12:34:56"
                                               << "12:34:56" << 8 << 3;
    QTest::newRow("sign refused in a digit") << TimeMask << QStringList { "type -" } << "  :  :  "
                                             << "__:__:__" << 0 << 1;
    // The last digit sits at position 4, in front of the separator at 5. Backspace passes over the
    // literal, empties the digit and leaves the cursor on it.
    QTest::newRow("backspace over the separator") << TimeMask << QStringList { "type 0730", "backspace" } << "07:3 :  "
                                                  << "07:3_:__" << 4 << 0;
    QTest::newRow("backspace at the start refused") << TimeMask << QStringList { "backspace" } << "  :  :  "
                                                    << "__:__:__" << 0 << 1;
    // Deleting leaves a gap instead of pulling later digits forward, since a shift would carry
    // digits across the separators.
    QTest::newRow("delete empties a position and keeps the cursor")
        << TimeMask << QStringList { "type 07:30:00", "cursor 1", "delete" } << "0 :30:00"
        << "0_:30:00" << 1 << 0;
    QTest::newRow("delete on a literal empties the next position")
        << TimeMask << QStringList { "type 07:30:00", "cursor 2", "delete" } << "07: 0:00"
        << "07:_0:00" << 3 << 0;
    QTest::newRow("delete at the end refused") << TimeMask << QStringList { "type 07:30:00", "delete" } << "07:30:00"
                                               << "07:30:00" << 8 << 1;
    // The end of a selection is exclusive: 1 to 4 empties positions 1 and 3, and the separator at
    // 2 stays.
    QTest::newRow("delete a selection") << TimeMask << QStringList { "type 07:30:00", "select 1 4", "delete" }
                                        << "0 : 0:00"
                                        << "0_:_0:00" << 1 << 0;
    QTest::newRow("typing replaces the selection")
        << TimeMask << QStringList { "type 07:30:00", "select 0 8", "type 9" } << "9 :  :  "
        << "9_:__:__" << 1 << 0;
    QTest::newRow("dot locale") << TimeMask << QStringList { "sep .", "type 7.30.00" } << " 7.30.00"
                                << "_7.30.00" << 8 << 0;
    // The colon is no literal of this field, so it is refused and does not close the hour. The 3
    // therefore follows the 7 within the hour, and 0 opens the minutes.
    QTest::newRow("colon refused under a dot locale") << TimeMask << QStringList { "sep .", "type 7:30" } << "73.0 .  "
                                                      << "73.0_.__" << 4 << 1;
    QTest::newRow("separator change keeps the values")
        << TimeMask << QStringList { "type 07:30:00", "sep ." } << "07.30.00"
        << "07.30.00" << 8 << 0;
    // Pushing the minus to the back would put it on a digit position, where it does not fit. It
    // stays in place, and the separator key still moves on to position 3.
    QTest::newRow("sign cannot move onto a digit") << "!#0:00;1;_" << QStringList { "type -:" } << "- :  "
                                                   << "-_:__" << 3 << 0;
    // Without the ! the push goes the other way: 7 was typed at position 1 and moves to 0.
    QTest::newRow("without ! the blanks go to the back")
        << "99:99;1;_" << QStringList { "cursor 1", "type 7", "cursor 1", "type :" } << "7 :  "
        << "7_:__" << 3 << 0;

    // Beat field.
    QTest::newRow("beat untouched") << BeatMask << QStringList() << "@    "
                                    << "@ ___" << 0 << 0;
    QTest::newRow("beat 500") << BeatMask << QStringList { "type 500" } << "@ 500"
                              << "@ 500" << 5 << 0;
    QTest::newRow("beat 50") << BeatMask << QStringList { "type 50" } << "@ 50 "
                             << "@ 50_" << 4 << 0;
    // A typed @ matches the prefix and passes the whole literal run, including the space, so 5
    // lands at position 2.
    QTest::newRow("beat prefix typed") << BeatMask << QStringList { "type @5" } << "@ 5  "
                                       << "@ 5__" << 3 << 0;
    // A typed blank does not fit a digit position and is refused, so 0 takes the next place
    // directly. Setting text is more lenient: there a blank leaves a gap, as a later row shows.
    QTest::newRow("beat blank refused") << BeatMask << QStringList { "type 5 0" } << "@ 50 "
                                        << "@ 50_" << 4 << 1;

    // Other classes.
    QTest::newRow("letters and the literal after them") << "LLL-aa;1;_" << QStringList { "type ab1-x9" } << "ab -x9"
                                                        << "ab_-x9" << 6 << 1;
    QTest::newRow("letters outside ASCII")
        << "LL;1;_" << QStringList { QStringLiteral("type \u00e9\u0416") } << QStringLiteral("\u00e9\u0416")
        << QStringLiteral("\u00e9\u0416") << 2 << 0;
    QTest::newRow("sign position") << "#99;1;_" << QStringList { "type +-1" } << "+1 "
                                   << "+1_" << 2 << 1;
    // A c position accepts the space key, but as a gap: the cursor moves on and the position shows
    // the blank character.
    QTest::newRow("blank leaves a character position empty") << "ccc;1;_" << QStringList { "type a b" } << "a b"
                                                             << "a_b" << 3 << 0;
    // The h matches the second literal of the run " h " although the cursor stands before the
    // first; the whole run is passed at once.
    QTest::newRow("any literal of the run passes it") << "99 h 99" << QStringList { "type 12h34" } << "12 h 34"
                                                      << "12 h 34" << 7 << 0;
    // The cursor counts positions on display, so it ends at 5 although the text has four
    // characters.
    QTest::newRow("literals dropped from the text") << "00:00;0;_" << QStringList { "type 1230" } << "1230"
                                                    << "12:30" << 5 << 0;

    // Text from a program or the clipboard.
    QTest::newRow("set time with blank hour") << TimeMask << QStringList { "set  7:30:00" } << " 7:30:00"
                                              << "_7:30:00" << 8 << 0;
    // The field's own output loads back without refusals. The blanks for the seconds stay gaps,
    // but they are consumed, which takes the cursor to the end.
    QTest::newRow("set time as the field yields it") << TimeMask << QStringList { "set  7:30:  " } << " 7:30:  "
                                                     << "_7:30:__" << 8 << 0;
    // Text that ends early leaves the rest empty, and its colon pushes the 7 to the back of the
    // hour just as a typed one does.
    QTest::newRow("set short time") << TimeMask << QStringList { "set 7:3" } << " 7:3 :  "
                                    << "_7:3_:__" << 4 << 0;
    QTest::newRow("set beat with inner blank") << BeatMask << QStringList { "set @ 5 0" } << "@ 5 0"
                                               << "@ 5_0" << 5 << 0;
    QTest::newRow("set beat digits") << BeatMask << QStringList { "set 50" } << "@ 50 "
                                     << "@ 50_" << 4 << 0;
    // Setting text clears the field first; inserting, as in the rows below, starts at the cursor
    // and keeps what is already there.
    QTest::newRow("set replaces earlier values") << TimeMask << QStringList { "type 07:30:00", "set 1" } << "1 :  :  "
                                                 << "1_:__:__" << 1 << 0;
    QTest::newRow("insert keeps what fits") << TimeMask << QStringList { "insert 12:3x4" } << "12:34:  "
                                            << "12:34:__" << 6 << 1;
    QTest::newRow("insert at the cursor") << TimeMask << QStringList { "type 07", "insert 3000" } << "07:30:00"
                                          << "07:30:00" << 8 << 0;
    QTest::newRow("insert past the end") << BeatMask << QStringList { "insert 12345" } << "@ 123"
                                         << "@ 123" << 5 << 2;
    // Text copied from the display is accepted too: an underscore counts as a gap and not as a
    // character that fails to fit a digit.
    QTest::newRow("displayed blanks insert as empty") << TimeMask << QStringList { "insert _7:3_:__" } << " 7:3 :  "
                                                      << "_7:3_:__" << 8 << 0;
}

void TestMaskEngine::editing()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(int, cursor);
    QFETCH(int, refused);

    // The separators keep their defaults unless a step changes them, so the time rows expect
    // colons.
    MaskEngine engine(u32(mask));
    int refusedSeen = 0;
    for (const QString& step : steps) {
        refusedSeen += run(engine, step);
    }

    QCOMPARE(qs(engine.text()), text);
    QCOMPARE(qs(engine.displayText()), display);
    QCOMPARE(engine.cursor(), cursor);
    QCOMPARE(refusedSeen, refused);
}

void TestMaskEngine::refusedKeyChangesNothing()
{
    // A refused key must leave the selection alone: the user's next key still replaces it.
    MaskEngine engine(u32(TimeMask));
    engine.setText(U"07:30:00");
    engine.setSelection(3, 5);
    // If the engine emptied the selection before testing the key, the minutes would already be
    // gone here.
    QVERIFY(!engine.typeChar(U'x'));
    QCOMPARE(qs(engine.text()), QStringLiteral("07:30:00"));
    QVERIFY(engine.hasSelection());
    QCOMPARE(engine.selectionStart(), 3);
    QCOMPARE(engine.selectionEnd(), 5);

    QVERIFY(engine.typeChar(U'4'));
    // The accepted key replaces both selected digits: 4 goes to position 3, and position 4 becomes
    // a gap.
    QCOMPARE(qs(engine.text()), QStringLiteral("07:4 :00"));
}

void TestMaskEngine::cursorSkipsLiterals_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("to");

    // From the separator at position 2 the direction decides: forward gives 3, backward gives 1.
    QTest::newRow("right onto a separator") << TimeMask << 2 << false << 3;
    QTest::newRow("left onto a separator") << TimeMask << 2 << true << 1;
    // There is no editable position to the left of the prefix, so the search turns around and ends
    // on the first one, 2.
    QTest::newRow("home onto a prefix") << BeatMask << 0 << true << 2;
    QTest::newRow("editable stays") << BeatMask << 3 << false << 3;
    QTest::newRow("end stays") << BeatMask << 5 << true << 5;
    // With just literals ahead, the result is the position behind the last character. A mask made
    // of literals alone ends there for either direction's lack of a target, as the last row shows.
    QTest::newRow("trailing literal goes to the end") << "99 h" << 2 << false << 4;
    QTest::newRow("out of range clamps") << TimeMask << 99 << false << 8;
    QTest::newRow("literals only") << "--" << 0 << true << 2;
}

void TestMaskEngine::cursorSkipsLiterals()
{
    QFETCH(QString, mask);
    QFETCH(int, from);
    QFETCH(bool, backward);
    QFETCH(int, to);

    QCOMPARE(MaskEngine(u32(mask)).skipLiterals(from, backward), to);
}

void TestMaskEngine::anyMaskAndInputKeepsTheFieldConsistent()
{
    // Random masks and random operations, seeded so a failure repeats. Whatever happens, the field must stay
    // self-consistent, a refused key must change nothing, and the text it yields must load back unchanged.
    const std::u32string alphabet = U"09#LlAaCc\\:/!;;_@ -x\u00e9\u00b7\U0001F600\t";
    // The fixed seed repeats a run on the same standard library; the algorithm of
    // uniform_int_distribution is not set by the standard, so another library may draw different
    // cases.
    std::mt19937 random(20240611);
    // Yields 0 to bound - 1, so bound must be at least 1. The generator is captured by reference,
    // because a copy would repeat the same draws.
    const auto pick = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    const auto randomText = [&](int maxLength) {
        std::u32string text;
        const int length = pick(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            // About one character in eight is drawn from 0 to 0x11000F, which includes surrogates
            // and sixteen values beyond the last code point, 0x10FFFF. The others come from the
            // alphabet, which is rich in mask syntax, so that classes, escapes and fields turn up
            // often.
            text.push_back(pick(8) == 0 ? static_cast<char32_t>(pick(0x110000 + 16)) : alphabet[pick(alphabet.size())]);
        }
        return text;
    };

    for (int round = 0; round < 400; ++round) {
        MaskEngine engine;
        engine.setTimeSeparator(randomText(3));
        engine.setMask(randomText(24));
        for (int step = 0; step < 40; ++step) {
            const int n = engine.size();
            // The state is captured before the operation so that a refused key can be compared
            // with it.
            const std::u32string before = engine.contents();
            const int cursorBefore = engine.cursor();
            switch (pick(10)) {
            case 0:
            case 1:
            case 2:
                if (!engine.typeChar(alphabet[pick(alphabet.size())])) {
                    QCOMPARE(engine.contents(), before);
                    QCOMPARE(engine.cursor(), cursorBefore);
                }
                break;
            case 3:
                engine.deleteForward();
                break;
            case 4:
                engine.deleteBackward();
                break;
            case 5:
                // The draw covers -3 to n + 3, so positions outside the field come up on both
                // sides and have to be clamped.
                engine.setCursor(pick(n + 7) - 3);
                break;
            case 6:
                // The two bounds are drawn independently and may come reversed, yet the selection
                // must read back with its start not after its end.
                engine.setSelection(pick(n + 7) - 3, pick(n + 7) - 3);
                break;
            case 7:
                engine.insertText(randomText(12));
                break;
            case 8:
                engine.setTimeSeparator(randomText(2));
                break;
            default:
                engine.setMask(randomText(24));
                break;
            }

            const std::u32string display = engine.displayText();
            QCOMPARE(static_cast<int>(display.size()), engine.size());
            // A cursor equal to the size is valid: it stands behind the last position.
            QVERIFY(engine.cursor() >= 0 && engine.cursor() <= engine.size());
            QVERIFY(engine.selectionStart() <= engine.selectionEnd());
            QVERIFY(engine.selectionEnd() <= engine.size());
            int editable = 0;
            bool blankAsValue = false;
            for (int i = 0; i < engine.size(); ++i) {
                if (engine.isLiteral(i)) {
                    continue;
                }
                ++editable;
                const char32_t shown = display[i];
                // An empty position must show the blank character, and a filled one must hold a
                // character its class accepts, whichever operation put it there.
                QVERIFY(engine.isEmptyAt(i) ? shown == engine.blankChar() : MaskEngine::fits(engine.kind(i), shown));
                // Remembers whether some filled position holds the blank character itself, for
                // example a typed underscore in a character position. The display cannot tell that
                // from a gap.
                blankAsValue = blankAsValue || (!engine.isEmptyAt(i) && shown == engine.blankChar());
                if (engine.isRequired(i) && engine.isEmptyAt(i)) {
                    // This position is a required gap, so the first one reported must exist and
                    // cannot lie behind it.
                    QVERIFY(engine.firstEmptyRequired() >= 0 && engine.firstEmptyRequired() <= i);
                }
            }
            // Gaps count in the length too: the text has one character per position, or one per
            // editable position when literals are dropped.
            QCOMPARE(static_cast<int>(engine.text().size()), engine.keepsLiterals() ? engine.size() : editable);

            // A value equal to the blank character reads back as a blank: the one ambiguity of the format.
            if (engine.keepsLiterals() && !blankAsValue) {
                MaskEngine copy(engine.mask());
                // The separator has to be set before the text is loaded, because the text contains
                // it as a literal and the copy would otherwise expect the default one.
                copy.setTimeSeparator(engine.timeSeparator());
                QCOMPARE(copy.setText(engine.text()), 0);
                QCOMPARE(copy.contents(), engine.contents());
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestMaskEngine)
#include "tst_maskengine.moc"
