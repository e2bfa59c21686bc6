// SPDX-License-Identifier: MIT
// The edit-mask engine under random masks, separators, keys, pastes, cursor moves and snapshots. After every
// step the text must fit the mask as a model built from the mask grammar (maskengine.h) says: one position per
// mask position, literals where the mask has them, and in each editable position a fitting value or a blank.
#include "maskengine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = MaskEngine::Kind;

// std::abort keeps the check alive in builds where NDEBUG would strip an assert, and libFuzzer
// records the abort as a crash together with the input that led to it.
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// What the model expects at one mask position. Literals are never required, and for editable
// positions literal stays 0 and is not compared.
struct ModelPosition
{
    Kind kind = Kind::Literal;
    bool required = false;
    char32_t literal = 0;
};

// The mask as modelOf reads it, independent of the engine's own parser. It holds no typed values,
// so it changes only with the mask or a separator, and checkFits compares the engine with it after
// each step.
struct Model
{
    std::vector<ModelPosition> positions;
    // Number of positions that are not literals, which is also the length contents() must have.
    int editable = 0;
    bool keepLiterals = true;
    // The blank the mask asks for; 0 when the model leaves it to the engine (an unusual code point).
    char32_t blank = U'_';
    // False only when the mask asks for a valid blank outside printable ASCII. checkFits then
    // takes whichever blank the engine chose, as long as it is no control or invalid code point.
    bool blankKnown = true;
};

bool isAsciiLetter(char32_t ch)
{
    return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z');
}

bool isAsciiDigit(char32_t ch)
{
    return ch >= U'0' && ch <= U'9';
}

// True for the C0 controls, DEL and the C1 controls, for surrogates, and for values above the last
// Unicode code point. A char32_t can hold these last two, and pickChar does produce them.
bool isControlOrInvalid(char32_t ch)
{
    return ch < 0x20 || (ch >= 0x7f && ch <= 0x9f) || (ch >= 0xd800 && ch <= 0xdfff) || ch > 0x10ffff;
}

// Loose on purpose: the engine's letter table is its own business; a value must at least not be an ASCII
// non-letter, a control, a blank or no character at all.
bool looksLikeLetter(char32_t ch)
{
    // From 0x80 to 0xbf nothing counts as a letter, so U+00B7 is refused while U+00E9 passes.
    return ch < 0x80 ? isAsciiLetter(ch) : ch >= 0xc0 && !isControlOrInvalid(ch);
}

// The widest set of values an editable position may hold. Where it is wider than the engine's own
// rule, a stored value must pass here, but passing here does not prove that the engine would take
// it; knownFit marks those cases.
bool fitsModel(Kind kind, char32_t ch)
{
    switch (kind) {
    case Kind::Literal:
        return false;
    case Kind::Digit:
        return isAsciiDigit(ch);
    case Kind::DigitOrSign:
        return isAsciiDigit(ch) || ch == U'+' || ch == U'-';
    case Kind::Letter:
        return looksLikeLetter(ch);
    case Kind::LetterOrDigit:
        return isAsciiDigit(ch) || looksLikeLetter(ch);
    case Kind::Character:
        return ch != U' ' && !isControlOrInvalid(ch);
    }
    return false;
}

// Whether a value fits where the model's rule is exact (the engine's letter table aside); none elsewhere.
std::optional<bool> knownFit(Kind kind, char32_t ch)
{
    // An empty result means "the model cannot tell", which is different from false. Letters and
    // digits are settled by fitsModel below 0x80; from there up, the engine's table decides.
    switch (kind) {
    case Kind::Letter:
    case Kind::LetterOrDigit:
        if (ch >= 0x80) {
            return std::nullopt;
        }
        break;
    case Kind::Character:
        // Surrogates and values above 0x10ffff also lie above 0xa0 but still get a definite false,
        // because no rule lets them in.
        if (ch >= 0xa0 && !isControlOrInvalid(ch)) {
            return std::nullopt;
        }
        break;
    default:
        break;
    }
    return fitsModel(kind, ch);
}

Model modelOf(const std::u32string& mask, const std::u32string& timeSeparator, const std::u32string& dateSeparator)
{
    Model model;
    // The last two unescaped semicolons (or the last one) open the literal-keeping and the blank field.
    std::vector<std::size_t> semicolons;
    // An escaped character is skipped together with its backslash, so "\;" stays in the body and
    // opens no field. A backslash at the very end just moves i past the end and stops the loop.
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == U'\\') {
            ++i;
        } else if (mask[i] == U';') {
            semicolons.push_back(i);
        }
    }
    std::size_t bodyEnd = mask.size();
    std::u32string keep;
    std::u32string blank;
    // For "!90:00:00;1;_" the semicolons are at 9 and 11, so the body is the first nine
    // characters, keep is "1" and blank is "_". With a single semicolon only keep is read and the
    // blank stays "_". With three or more, the earlier ones remain in the body as literals.
    if (!semicolons.empty()) {
        const std::size_t last = semicolons.back();
        if (semicolons.size() == 1) {
            bodyEnd = last;
            keep = mask.substr(last + 1);
        } else {
            bodyEnd = semicolons[semicolons.size() - 2];
            keep = mask.substr(bodyEnd + 1, last - bodyEnd - 1);
            blank = mask.substr(last + 1);
        }
    }
    // Only a field starting with "0" drops the literals from text(); an empty field, or one
    // starting with anything else, keeps them.
    model.keepLiterals = keep.empty() || keep.front() != U'0';
    if (!blank.empty()) {
        // Just the first character of the field counts. A control or invalid one leaves the
        // default "_", and the model still treats that blank as known.
        const char32_t wanted = blank.front();
        if (wanted >= 0x20 && wanted < 0x7f) {
            model.blank = wanted;
        } else if (!isControlOrInvalid(wanted)) {
            model.blankKnown = false;
        }
    }

    auto add = [&model](Kind kind, bool required, char32_t literal) {
        // Positions beyond the engine's limit are dropped silently, even partway through a
        // separator of several characters, and a dropped one must not count as editable either.
        if (model.positions.size() < static_cast<std::size_t>(MaskEngine::MaxPositions)) {
            model.positions.push_back({ kind, required, literal });
            model.editable += kind == Kind::Literal ? 0 : 1;
        }
    };
    const std::u32string time = timeSeparator.empty() ? U":" : timeSeparator;
    const std::u32string date = dateSeparator.empty() ? U"/" : dateSeparator;
    for (std::size_t i = 0; i < bodyEnd; ++i) {
        const char32_t ch = mask[i];
        switch (ch) {
        case U'\\':
            // A backslash with nothing after it in the body adds no position. Otherwise the next
            // character is taken as a literal and the increment keeps the loop from reading it
            // again as a mask code.
            if (i + 1 < bodyEnd) {
                add(Kind::Literal, false, mask[++i]);
            }
            break;
        // "!" takes up no position, so "!90:00:00" gives eight positions with ":" as separator:
        // two literals and six digits, of which the "9" is optional.
        case U'!':
            break;
        case U'0':
        case U'9':
            add(Kind::Digit, ch == U'0', 0);
            break;
        case U'#':
            add(Kind::DigitOrSign, false, 0);
            break;
        case U'L':
        case U'l':
            add(Kind::Letter, ch == U'L', 0);
            break;
        case U'A':
        case U'a':
            add(Kind::LetterOrDigit, ch == U'A', 0);
            break;
        case U'C':
        case U'c':
            add(Kind::Character, ch == U'C', 0);
            break;
        case U':':
        case U'/':
            // Each character of the separator becomes a literal of its own, so a two-character
            // separator shifts all later positions by one more than ":" would.
            for (const char32_t s : ch == U':' ? time : date) {
                add(Kind::Literal, false, s);
            }
            break;
        default:
            add(Kind::Literal, false, ch);
            break;
        }
    }
    return model;
}

// Compares everything the engine reports with the model. It changes nothing in the engine, so it
// can run after any step; the lengths are checked first because the loop below indexes the three
// strings without further tests.
void checkFits(const MaskEngine& engine, const Model& model)
{
    const int n = engine.size();
    check(n == static_cast<int>(model.positions.size()));
    check(engine.keepsLiterals() == model.keepLiterals);
    if (model.blankKnown) {
        check(engine.blankChar() == model.blank);
    }
    const char32_t blank = engine.blankChar();
    check(!isControlOrInvalid(blank));

    const std::u32string display = engine.displayText();
    const std::u32string text = engine.text();
    const std::u32string contents = engine.contents();
    check(static_cast<int>(display.size()) == n);
    check(static_cast<int>(text.size()) == (model.keepLiterals ? n : model.editable));
    check(static_cast<int>(contents.size()) == model.editable);

    // t walks text() and k walks contents(). k moves on editable positions only, while t also
    // moves on literals when the mask keeps them. A full "00:00" has five characters in text() but
    // four in contents().
    std::size_t t = 0;
    std::size_t k = 0;
    int firstEmptyRequired = -1;
    for (int p = 0; p < n; ++p) {
        const ModelPosition& expected = model.positions[p];
        check(engine.kind(p) == expected.kind);
        check(engine.isLiteral(p) == (expected.kind == Kind::Literal));
        check(engine.isRequired(p) == expected.required);
        if (expected.kind == Kind::Literal) {
            check(display[p] == expected.literal);
            check(!engine.isEmptyAt(p));
            if (model.keepLiterals) {
                check(text[t++] == expected.literal);
            }
            continue;
        }
        const char32_t value = contents[k++];
        // An empty position has three faces: 0 in contents(), the blank character in the display
        // and a space in text(), whatever the blank is.
        if (value == 0) {
            check(engine.isEmptyAt(p));
            check(display[p] == blank);
            check(text[t++] == U' ');
            if (expected.required && firstEmptyRequired < 0) {
                firstEmptyRequired = p;
            }
        } else {
            check(!engine.isEmptyAt(p));
            check(fitsModel(expected.kind, value));
            check(display[p] == value);
            check(text[t++] == value);
        }
    }
    // Both sides use -1 when no required position is empty, so an unfilled optional position such
    // as "9" does not make the text incomplete.
    check(engine.firstEmptyRequired() == firstEmptyRequired);
    check(engine.isComplete() == (firstEmptyRequired < 0));

    check(engine.cursor() >= 0 && engine.cursor() <= n);
    check(engine.selectionStart() >= 0 && engine.selectionStart() <= engine.selectionEnd()
          && engine.selectionEnd() <= n);
    check(engine.hasSelection() == (engine.selectionStart() < engine.selectionEnd()));
    // Positions outside the mask read as literals and never as empty, so callers can ask about the
    // end position without a range test.
    check(engine.kind(-1) == Kind::Literal && engine.kind(n) == Kind::Literal && !engine.isEmptyAt(n));
}

// Characters worth typing: what masks accept and reject, the mask's own literals and blank, the usual
// separators, and now and then any 32-bit value at all.
char32_t pickChar(FuzzedDataProvider& input, const MaskEngine& engine)
{
    static const std::u32string common = U"0123456789+-aZ\u00e9\u0416\u4e2d :/._;\\!@#$%\t\u00a0\u00b7\u200f";
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return common[input.ConsumeIntegralInRange<std::size_t>(0, common.size() - 1)];
    case 1: {
        const std::u32string display = engine.displayText();
        // A mask may have no positions at all. The size minus one would then wrap around to a huge
        // upper bound, hence the fixed character.
        return display.empty() ? U'x' : display[input.ConsumeIntegralInRange<std::size_t>(0, display.size() - 1)];
    }
    case 2:
        return engine.blankChar();
    case 3:
        // This range still includes surrogates; the default case adds values that are no code
        // points at all.
        return input.ConsumeIntegralInRange<char32_t>(0, 0x10ffff);
    default:
        return input.ConsumeIntegral<char32_t>();
    }
}

std::u32string pickText(FuzzedDataProvider& input, const MaskEngine& engine, std::size_t maxLength)
{
    std::u32string text;
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, maxLength);
    // Once its bytes are used up the provider returns the lowest value of each range, so without
    // the second condition the text would be padded with one repeated character.
    for (std::size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        text.push_back(pickChar(input, engine));
    }
    return text;
}

std::u32string pickMask(FuzzedDataProvider& input)
{
    // The semicolon and "0" each appear twice and so come up twice as often, which makes masks
    // with extra fields and with dropped literals more frequent.
    static const std::u32string alphabet = U"09#LlAaCc\\:/!;;01_ @-.x\u00b7";
    std::u32string mask;
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 48);
    for (std::size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        if (input.ConsumeIntegralInRange(0, 15) == 0) {
            mask.push_back(input.ConsumeIntegral<char32_t>());
        } else {
            mask.push_back(alphabet[input.ConsumeIntegralInRange<std::size_t>(0, alphabet.size() - 1)]);
        }
    }
    return mask;
}

// All the engine shows of its text, cursor and selection, copied through its public methods so
// that a later state can be compared with it.
struct State
{
    std::u32string contents;
    std::u32string text;
    std::u32string display;
    int cursor = 0;
    int selectionStart = 0;
    int selectionEnd = 0;

    explicit State(const MaskEngine& engine)
        : contents(engine.contents())
        , text(engine.text())
        , display(engine.displayText())
        , cursor(engine.cursor())
        , selectionStart(engine.selectionStart())
        , selectionEnd(engine.selectionEnd())
    {
    }

    bool sameText(const State& other) const
    {
        return contents == other.contents && text == other.text && display == other.display;
    }
    bool operator==(const State& other) const
    {
        return sameText(other) && cursor == other.cursor && selectionStart == other.selectionStart
            && selectionEnd == other.selectionEnd;
    }
};

// One editing step; the mask and separators stay.
void edit(FuzzedDataProvider& input, MaskEngine& engine, int op)
{
    const int n = engine.size();
    switch (op) {
    case 0: {
        const State before(engine);
        // A refused key must leave the cursor and selection alone too, so the whole state is
        // compared here, unlike for the deletions below, where only the text is.
        if (!engine.typeChar(pickChar(input, engine))) {
            check(State(engine) == before); // a refused key changes nothing
        }
        break;
    }
    case 1:
    case 2: {
        const State before(engine);
        if (!(op == 1 ? engine.deleteForward() : engine.deleteBackward())) {
            check(State(engine).sameText(before));
        }
        break;
    }
    case 3: {
        const std::u32string text = pickText(input, engine, 64);
        const int refused = engine.insertText(text);
        check(refused >= 0 && refused <= static_cast<int>(text.size()));
        break;
    }
    case 4: {
        const std::u32string text = pickText(input, engine, 64);
        const int refused = engine.setText(text);
        check(refused >= 0 && refused <= static_cast<int>(text.size()));
        break;
    }
    case 5:
        engine.clear();
        check(engine.contents() == std::u32string(engine.contents().size(), U'\0'));
        break;
    case 6:
        // Goes up to two places beyond either end on purpose; checkFits then requires the cursor
        // to be within 0 and n.
        engine.setCursor(input.ConsumeIntegralInRange(-2, n + 2));
        break;
    default: {
        const int a = input.ConsumeIntegralInRange(-2, n + 2);
        const int b = input.ConsumeIntegralInRange(-2, n + 2);
        // The two ends may arrive in reverse order or out of range, yet the engine must report an
        // ordered selection inside the text.
        engine.setSelection(a, b);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::u32string mask = pickMask(input);
    std::u32string timeSeparator;
    std::u32string dateSeparator;
    // The engine starts with its default separators, and the model reads the two empty strings as
    // ":" and "/", so these must agree for the first check to pass.
    MaskEngine engine(mask);
    Model model = modelOf(mask, timeSeparator, dateSeparator);
    checkFits(engine, model);

    // The step limit bounds the time one input can take; the byte test ends the run once there is
    // nothing left to vary the steps.
    for (int step = 0; step < 512 && input.remaining_bytes() > 0; ++step) {
        const int op = input.ConsumeIntegralInRange(0, 12);
        if (op <= 7) {
            edit(input, engine, op);
        } else if (op == 8) {
            // Values stay by order of editable position where they still fit.
            const std::u32string before = engine.contents();
            mask = pickMask(input);
            engine.setMask(mask);
            model = modelOf(mask, timeSeparator, dateSeparator);
            const std::u32string after = engine.contents();
            std::size_t k = 0;
            for (const ModelPosition& position : model.positions) {
                if (position.kind == Kind::Literal) {
                    continue;
                }
                const char32_t kept = k < before.size() ? before[k] : 0;
                // A value may be kept or dropped but never replaced or moved to another editable
                // position. When "12" under "00" meets the mask "0L0", the "1" stays, the "2" is
                // dropped as no letter, and the third position has no old value and must be empty.
                check(after[k] == kept || after[k] == 0);
                // This tests whether an answer exists, not whether the value fits. The next check
                // reads the answer itself: a fitting value must survive and an unfitting one must
                // go.
                if (kept != 0 && knownFit(position.kind, kept)) {
                    check(after[k] == (*knownFit(position.kind, kept) ? kept : 0));
                }
                ++k;
            }
        } else if (op == 9 || op == 10) {
            // Separators change literals only: the values stay as they are.
            const std::u32string before = engine.contents();
            const std::u32string separator = pickText(input, engine, 3);
            if (op == 9) {
                engine.setTimeSeparator(separator);
                // The separator is remembered here as well, since every later modelOf call needs
                // both current ones, also after a change of mask.
                timeSeparator = separator;
            } else {
                engine.setDateSeparator(separator);
                dateSeparator = separator;
            }
            model = modelOf(mask, timeSeparator, dateSeparator);
            check(engine.contents() == before);
        } else if (op == 11) {
            // Escape: whatever was typed since, the snapshot brings the text back.
            const State snapshot(engine);
            const int edits = input.ConsumeIntegralInRange(0, 16);
            for (int i = 0; i < edits && input.remaining_bytes() > 0; ++i) {
                edit(input, engine, input.ConsumeIntegralInRange(0, 7));
            }
            // The snapshot is restored from contents() alone, which is enough because these edits
            // leave the mask and separators as they were. The cursor and selection are not
            // expected to come back.
            engine.setContents(snapshot.contents);
            check(State(engine).sameText(snapshot));
        } else {
            const int n = engine.size();
            const int position = input.ConsumeIntegralInRange(-2, n + 2);
            const bool backward = input.ConsumeBool();
            const int to = engine.skipLiterals(position, backward);
            check(to >= 0 && to <= n);
            // The answer is an editable position, or n when there is none to offer, and this holds
            // for backward searches as well.
            check(to == n || !engine.isLiteral(to));
            // Starting on an editable position, the search must not move in either direction.
            if (position >= 0 && position < n && !engine.isLiteral(position)) {
                check(to == position);
            }
        }
        checkFits(engine, model);
    }
    return 0;
}
