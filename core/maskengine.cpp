// SPDX-License-Identifier: MIT
#include "maskengine.h"

#include <algorithm>

namespace {

constexpr char32_t DefaultBlank = U'_';
const std::u32string DefaultTimeSeparator = U":";
const std::u32string DefaultDateSeparator = U"/";

bool isDigit(char32_t ch)
{
    return ch >= U'0' && ch <= U'9';
}

// Anything a user can see and a line edit can hold: no controls, no surrogate halves, no non-characters.
bool isPrintable(char32_t ch)
{
    if (ch < 0x20 || (ch >= 0x7f && ch <= 0x9f)) {
        return false;
    }
    if (ch >= 0xd800 && ch <= 0xdfff) {
        return false;
    }
    // Masking with 0xfffe ignores the plane and the lowest bit, so one comparison catches the last
    // two code points of each plane, such as 0x1fffe and 0x1ffff.
    return ch <= 0x10ffff && (ch & 0xfffe) != 0xfffe && !(ch >= 0xfdd0 && ch <= 0xfdef);
}

// The alphabetic test without a locale: ASCII and the letter blocks of the scripts a clock's fields meet
// (Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic, kana, CJK, Hangul). Symbols inside them are excluded
// where they are common (multiplication and division signs, Greek punctuation).
bool isLetter(char32_t ch)
{
    if ((ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z')) {
        return true;
    }
    if (ch >= 0xc0 && ch <= 0x24f) {
        return ch != 0xd7 && ch != 0xf7;
    }
    if (ch >= 0x370 && ch <= 0x3ff) {
        return ch != 0x375 && ch != 0x37e && ch != 0x384 && ch != 0x385 && ch != 0x387;
    }
    return (ch >= 0x400 && ch <= 0x481) || (ch >= 0x48a && ch <= 0x52f) || (ch >= 0x531 && ch <= 0x556)
        || (ch >= 0x561 && ch <= 0x587) || (ch >= 0x5d0 && ch <= 0x5ea) || (ch >= 0x620 && ch <= 0x64a)
        || (ch >= 0x1e00 && ch <= 0x1fbc) || (ch >= 0x3041 && ch <= 0x3096) || (ch >= 0x30a1 && ch <= 0x30fa)
        || (ch >= 0x4e00 && ch <= 0x9fff) || (ch >= 0xac00 && ch <= 0xd7a3);
}

} // namespace

MaskEngine::MaskEngine() : m_timeSeparator(DefaultTimeSeparator), m_dateSeparator(DefaultDateSeparator)
{
}

MaskEngine::MaskEngine(std::u32string_view mask) : MaskEngine()
{
    setMask(mask);
}

void MaskEngine::setMask(std::u32string_view mask)
{
    // parse() builds new, empty positions, so the values are taken out first. They go back by
    // their order among the editable positions; one that does not fit its new position is lost,
    // not moved on to the next.
    const std::u32string kept = contents();
    m_mask.assign(mask);
    parse();
    setContents(kept);
    setCursor(0);
}

const std::u32string& MaskEngine::mask() const
{
    return m_mask;
}

void MaskEngine::setTimeSeparator(std::u32string_view separator)
{
    const std::u32string wanted = separator.empty() ? DefaultTimeSeparator : std::u32string(separator);
    // An unchanged separator returns before parse(), which would otherwise reset the selection and
    // any passage over literals still under way.
    if (wanted == m_timeSeparator) {
        return;
    }
    const std::u32string kept = contents();
    // parse() sets the cursor to 0. The saved index is put back as it was, limited to the new
    // size, so it does not shift along when the separator's length changes; a selection is not
    // restored.
    const int cursorWas = m_cursor;
    m_timeSeparator = wanted;
    parse();
    setContents(kept);
    setCursor(cursorWas);
}

const std::u32string& MaskEngine::timeSeparator() const
{
    return m_timeSeparator;
}

void MaskEngine::setDateSeparator(std::u32string_view separator)
{
    const std::u32string wanted = separator.empty() ? DefaultDateSeparator : std::u32string(separator);
    if (wanted == m_dateSeparator) {
        return;
    }
    // The same order as for the time separator: save, change, parse, refill, then the cursor,
    // because parse() clears values and cursor alike.
    const std::u32string kept = contents();
    const int cursorWas = m_cursor;
    m_dateSeparator = wanted;
    parse();
    setContents(kept);
    setCursor(cursorWas);
}

const std::u32string& MaskEngine::dateSeparator() const
{
    return m_dateSeparator;
}

// Rebuilds everything derived from the mask and the two separators in three steps: the fields at
// the end, the positions, then the blocks. Each value starts empty, so callers that want to keep
// the contents must save them before.
void MaskEngine::parse()
{
    m_positions.clear();
    m_runChars.clear();
    m_blank = DefaultBlank;
    m_keepLiterals = true;
    m_blanksFirst = false;
    m_cursor = m_selectionStart = m_selectionEnd = 0;
    m_pendingAt = -1;

    // The ";1" and ";_" fields are counted from the end, so a ';' earlier in the mask stays a literal.
    std::vector<std::size_t> semicolons;
    bool escaped = false;
    for (std::size_t i = 0; i < m_mask.size(); ++i) {
        if (escaped) {
            escaped = false;
        } else if (m_mask[i] == U'\\') {
            escaped = true;
        } else if (m_mask[i] == U';') {
            semicolons.push_back(i);
        }
    }
    std::size_t bodyEnd = m_mask.size();
    std::u32string_view keepField;
    std::u32string_view blankField;
    const std::u32string_view whole(m_mask);
    // In "00:00;1;_" the semicolons are at 5 and 7, so the body is the first five characters, the
    // keep field is "1" and the blank field "_". A single semicolon gives a keep field and leaves
    // the default blank.
    if (semicolons.size() >= 2) {
        const std::size_t keepAt = semicolons[semicolons.size() - 2];
        const std::size_t blankAt = semicolons.back();
        bodyEnd = keepAt;
        keepField = whole.substr(keepAt + 1, blankAt - keepAt - 1);
        blankField = whole.substr(blankAt + 1);
    } else if (semicolons.size() == 1) {
        bodyEnd = semicolons.front();
        keepField = whole.substr(bodyEnd + 1);
    }
    // Only a field that begins with '0' drops the literals from text(); a missing field or any
    // other character keeps them.
    m_keepLiterals = keepField.empty() || keepField.front() != U'0';
    if (!blankField.empty() && isPrintable(blankField.front())) {
        m_blank = blankField.front();
    }

    escaped = false;
    for (std::size_t i = 0; i < bodyEnd; ++i) {
        const char32_t ch = m_mask[i];
        if (escaped) {
            addPosition(Kind::Literal, false, ch);
            escaped = false;
            continue;
        }
        switch (ch) {
        case U'\\':
            escaped = true; // a lone one at the end escapes nothing and is dropped
            break;
        case U'!':
            // Takes no position and holds for the whole mask wherever it stands in the body.
            // justifySection() reads it.
            m_blanksFirst = true;
            break;
        case U'0':
            addPosition(Kind::Digit, true, 0);
            break;
        case U'9':
            addPosition(Kind::Digit, false, 0);
            break;
        case U'#':
            addPosition(Kind::DigitOrSign, false, 0);
            break;
        case U'L':
            addPosition(Kind::Letter, true, 0);
            break;
        case U'l':
            addPosition(Kind::Letter, false, 0);
            break;
        case U'A':
            addPosition(Kind::LetterOrDigit, true, 0);
            break;
        case U'a':
            addPosition(Kind::LetterOrDigit, false, 0);
            break;
        case U'C':
            addPosition(Kind::Character, true, 0);
            break;
        case U'c':
            addPosition(Kind::Character, false, 0);
            break;
        case U':':
            // A separator of several characters becomes that many literal positions, so indexes in
            // the mask string and position indexes can differ.
            addSeparator(m_timeSeparator);
            break;
        case U'/':
            addSeparator(m_dateSeparator);
            break;
        default:
            addPosition(Kind::Literal, false, ch);
            break;
        }
    }

    // Blocks alternate between literal runs and sections, which makes every "next/previous" lookup O(1).
    const int n = size();
    // blockEnd is exclusive: "00:00" gives the blocks 0..2, 2..3 and 3..5. Two neighbouring blocks
    // are never of the same sort, so the end of a literal run is an editable position or size().
    for (int i = 0; i < n;) {
        const bool literal = m_positions[i].kind == Kind::Literal;
        int end = i;
        while (end < n && (m_positions[end].kind == Kind::Literal) == literal) {
            ++end;
        }
        int run = -1;
        if (literal) {
            std::u32string chars;
            for (int k = i; k < end; ++k) {
                chars.push_back(m_positions[k].literal);
            }
            // Sorted and without duplicates because runHolds() does a binary search. Editable
            // blocks keep run -1, which holds nothing.
            std::sort(chars.begin(), chars.end());
            chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
            run = static_cast<int>(m_runChars.size());
            m_runChars.push_back(std::move(chars));
        }
        for (int k = i; k < end; ++k) {
            m_positions[k].blockStart = i;
            m_positions[k].blockEnd = end;
            m_positions[k].run = run;
        }
        i = end;
    }
}

void MaskEngine::addPosition(Kind kind, bool required, char32_t literal)
{
    // Positions beyond the limit are dropped without a report, and the mask simply ends there.
    if (m_positions.size() >= static_cast<std::size_t>(MaxPositions)) {
        return;
    }
    Position position;
    position.kind = kind;
    position.required = required;
    position.literal = literal;
    m_positions.push_back(position);
}

void MaskEngine::addSeparator(const std::u32string& separator)
{
    for (const char32_t ch : separator) {
        addPosition(Kind::Literal, false, ch);
    }
}

int MaskEngine::size() const
{
    return static_cast<int>(m_positions.size());
}

bool MaskEngine::validPosition(int position) const
{
    return position >= 0 && position < size();
}

MaskEngine::Kind MaskEngine::kind(int position) const
{
    // An index out of range counts as a literal. isEmptyAt() relies on this to stop before it
    // indexes m_positions, and callers that treat size() differently must test for it themselves.
    return validPosition(position) ? m_positions[position].kind : Kind::Literal;
}

bool MaskEngine::isLiteral(int position) const
{
    return kind(position) == Kind::Literal;
}

bool MaskEngine::isRequired(int position) const
{
    return validPosition(position) && m_positions[position].required;
}

bool MaskEngine::isEmptyAt(int position) const
{
    return !isLiteral(position) && m_positions[position].value == 0;
}

char32_t MaskEngine::blankChar() const
{
    return m_blank;
}

bool MaskEngine::keepsLiterals() const
{
    return m_keepLiterals;
}

int MaskEngine::cursor() const
{
    return m_cursor;
}

void MaskEngine::setCursor(int position)
{
    position = std::clamp(position, 0, size());
    // Setting the cursor where it already stands, with no selection, keeps the pending literals,
    // so they can still be typed afterwards. A real move ends the passage.
    if (position != m_cursor || hasSelection()) {
        dropPending();
    }
    m_cursor = m_selectionStart = m_selectionEnd = position;
}

bool MaskEngine::hasSelection() const
{
    return m_selectionStart < m_selectionEnd;
}

int MaskEngine::selectionStart() const
{
    return m_selectionStart;
}

int MaskEngine::selectionEnd() const
{
    return m_selectionEnd;
}

void MaskEngine::setSelection(int start, int end)
{
    start = std::clamp(start, 0, size());
    end = std::clamp(end, 0, size());
    if (start > end) {
        std::swap(start, end);
    }
    // An empty range is a plain cursor move, so a stored selection has a start below its end, as
    // hasSelection() expects.
    if (start == end) {
        setCursor(start);
        return;
    }
    dropPending();
    m_selectionStart = start;
    m_selectionEnd = end;
    m_cursor = end;
}

int MaskEngine::skipLiterals(int position, bool backward) const
{
    position = std::clamp(position, 0, size());
    // isLiteral() is also true at size(), so the end is tested apart and stays a valid cursor
    // place.
    if (!isLiteral(position) || position == size()) {
        return position;
    }
    if (backward) {
        // With no editable position before a leading literal run the search falls through to the
        // forward one: going back from 0 in "(00)" gives 1.
        const int previous = previousEditable(position);
        if (previous >= 0) {
            return previous;
        }
    }
    return nextEditable(position);
}

int MaskEngine::nextEditable(int position) const
{
    const int n = size();
    if (position < 0) {
        position = 0;
    }
    if (position >= n) {
        return n;
    }
    // One step is enough, since a literal run is followed by an editable position or by the end,
    // where blockEnd equals size().
    return isLiteral(position) ? m_positions[position].blockEnd : position;
}

int MaskEngine::previousEditable(int position) const
{
    position = std::min(position, size()) - 1;
    if (position < 0) {
        return -1;
    }
    // The position before a literal run is editable, or -1 when the run opens the mask.
    return isLiteral(position) ? m_positions[position].blockStart - 1 : position;
}

int MaskEngine::nextLiteral(int position) const
{
    const int n = size();
    if (position < 0) {
        position = 0;
    }
    if (position >= n) {
        return n;
    }
    return isLiteral(position) ? position : m_positions[position].blockEnd;
}

bool MaskEngine::runHolds(int run, char32_t ch) const
{
    if (run < 0 || run >= static_cast<int>(m_runChars.size())) {
        return false;
    }
    const std::u32string& chars = m_runChars[run];
    return std::binary_search(chars.begin(), chars.end(), ch);
}

void MaskEngine::dropPending()
{
    m_pendingAt = -1;
}

bool MaskEngine::typeChar(char32_t ch)
{
    return enter(ch, false);
}

// Common path for typed characters and inserted text. It first settles what the character means
// and only then changes anything, so a false result leaves values, selection and cursor as they
// were. With fromText, literals are matched one by one and blanks empty a position.
bool MaskEngine::enter(char32_t ch, bool fromText)
{
    const int n = size();
    // In "00:00:00", typing 12 moves the cursor past the first colon to 3 with m_pendingAt at 2. A
    // colon typed next is taken here and the cursor stays. Without this step it would count as a
    // jump to the next colon and skip the minutes.
    if (!hasSelection() && m_pendingAt >= 0 && m_pendingAt < n) {
        // The cursor already went past these literals: the one due next is matched in place, any other of
        // the run finishes the passage.
        const Position& due = m_positions[m_pendingAt];
        if (due.literal == ch) {
            ++m_pendingAt;
            if (m_pendingAt >= due.blockEnd) {
                dropPending();
            }
            return true;
        }
        if (runHolds(due.run, ch)) {
            dropPending();
            return true;
        }
    }

    enum class Action { PassLiteral, Place, Empty, Jump };
    Action action = Action::Place;
    // A selection is replaced, so the character is judged at its start, where the cursor will be
    // once it is emptied.
    const int start = hasSelection() ? m_selectionStart : m_cursor;
    const int editable = nextEditable(start);
    int target = editable;
    // Tested before the editable positions, so that text containing the literals lines up with
    // them even where the same character would also fit the next field.
    if (fromText && start < n && isLiteral(start) && m_positions[start].literal == ch) {
        action = Action::PassLiteral;
        target = start;
    } else if (fromText && (ch == U' ' || ch == m_blank)) {
        // A space or the mask's blank in inserted text uses up one editable position and empties
        // it, which keeps the characters after a gap in their places. Past the last editable
        // position it is refused.
        if (editable >= n) {
            return false;
        }
        action = Action::Empty;
    } else if (editable < n && fits(m_positions[editable].kind, ch)) {
        action = Action::Place;
    } else if (editable < n && ch == U' ' && m_positions[editable].kind == Kind::Character) {
        // A blank is not a value: in a free-character position it stands for "leave this one empty".
        action = Action::Empty;
    } else {
        // A character that does not fit may belong to the next literal run and then ends the
        // section early. In "00:00", 9 followed by a colon finds the run at 2 and goes on at 3.
        const int literal = nextLiteral(start);
        if (literal >= n || !runHolds(m_positions[literal].run, ch)) {
            return false;
        }
        action = Action::Jump;
        target = literal;
    }

    // Must come before the switch: emptied later, the selection would wipe the new value, and a
    // later dropPending() would undo the passage that advanceAfter() starts.
    emptySelection();
    dropPending();
    switch (action) {
    case Action::PassLiteral:
        // The cursor itself stands inside the run here, so nothing becomes pending and the next
        // literal is matched at the cursor.
        m_cursor = m_selectionStart = m_selectionEnd = target + 1;
        break;
    case Action::Place:
        m_positions[target].value = ch;
        advanceAfter(target);
        break;
    case Action::Empty:
        m_positions[target].value = 0;
        advanceAfter(target);
        break;
    case Action::Jump:
        // Sections are justified only when a literal is used to leave them; filling one to its end
        // or moving the cursor does not shift its values.
        justifySection(target);
        m_cursor = m_selectionStart = m_selectionEnd = m_positions[target].blockEnd;
        break;
    }
    return true;
}

void MaskEngine::advanceAfter(int position)
{
    int next = position + 1;
    if (next < size() && isLiteral(next)) {
        // The cursor skips the whole run, and the start of the run is remembered so that enter()
        // can still accept its characters from someone who types them.
        m_pendingAt = next;
        next = m_positions[next].blockEnd;
    }
    m_cursor = m_selectionStart = m_selectionEnd = next;
}

void MaskEngine::emptySelection()
{
    if (!hasSelection()) {
        return;
    }
    for (int i = m_selectionStart; i < m_selectionEnd; ++i) {
        // Literals in the range keep their character, which is stored apart from the value.
        m_positions[i].value = 0;
    }
    m_cursor = m_selectionEnd = m_selectionStart;
    dropPending();
}

// Closes the gaps in the section that ends at literalStart, moving its values to the left, or to
// the right when the mask has '!'. Their order is kept.
void MaskEngine::justifySection(int literalStart)
{
    // With nothing before the index, or another literal there, no section ends at this place.
    if (literalStart <= 0 || literalStart > size() || isLiteral(literalStart - 1)) {
        return;
    }
    const int begin = m_positions[literalStart - 1].blockStart;
    const int end = literalStart;
    std::u32string values;
    for (int i = begin; i < end; ++i) {
        if (m_positions[i].value != 0) {
            values.push_back(m_positions[i].value);
        }
    }
    const int count = static_cast<int>(values.size());
    if (count == 0 || count == end - begin) {
        return;
    }
    // One digit in a two-position section at 0..2 goes to 2 - 1 = 1 with '!' and to 0 without.
    const int first = m_blanksFirst ? end - count : begin;
    // A value that would not fit its new place (a sign moving onto a digit) leaves the section as it is.
    for (int k = 0; k < count; ++k) {
        // The whole arrangement is checked before the first value is cleared, so the section is
        // either moved completely or left untouched.
        if (!fits(m_positions[first + k].kind, values[k])) {
            return;
        }
    }
    for (int i = begin; i < end; ++i) {
        m_positions[i].value = 0;
    }
    for (int k = 0; k < count; ++k) {
        m_positions[first + k].value = values[k];
    }
}

bool MaskEngine::deleteForward()
{
    if (hasSelection()) {
        emptySelection();
        return true;
    }
    // Literals cannot be deleted, so the next editable position is emptied instead. Characters
    // behind it do not move up, and the cursor stays on the emptied position.
    const int position = nextEditable(m_cursor);
    if (position >= size()) {
        return false;
    }
    m_positions[position].value = 0;
    setCursor(position);
    // Needed although setCursor() can do it too: when the cursor is already on this position,
    // setCursor() leaves the pending literals in place.
    dropPending();
    return true;
}

bool MaskEngine::deleteBackward()
{
    if (hasSelection()) {
        emptySelection();
        return true;
    }
    // Steps over literals: from 3 in "00:00" it empties position 1. The cursor moves back by at
    // least one, so setCursor() ends any pending passage here.
    const int position = previousEditable(m_cursor);
    if (position < 0) {
        return false;
    }
    m_positions[position].value = 0;
    setCursor(position);
    return true;
}

int MaskEngine::insertText(std::u32string_view text)
{
    int refused = 0;
    for (const char32_t ch : text) {
        // A refused character does not stop the rest, which goes on from the unchanged cursor:
        // "1x2" in a mask of two digits gives 12 and returns 1.
        if (!enter(ch, true)) {
            ++refused;
        }
    }
    return refused;
}

int MaskEngine::setText(std::u32string_view text)
{
    // Insertion works from the cursor, so clear() also has to bring that back to 0.
    clear();
    return insertText(text);
}

void MaskEngine::clear()
{
    for (Position& position : m_positions) {
        position.value = 0;
    }
    m_cursor = m_selectionStart = m_selectionEnd = 0;
    dropPending();
}

std::u32string MaskEngine::text() const
{
    std::u32string result;
    result.reserve(m_positions.size());
    for (const Position& position : m_positions) {
        if (position.kind == Kind::Literal) {
            if (m_keepLiterals) {
                result.push_back(position.literal);
            }
        } else {
            // Empty positions give a space even when the literals are left out, so each field
            // keeps its width and place.
            result.push_back(position.value != 0 ? position.value : U' ');
        }
    }
    return result;
}

std::u32string MaskEngine::displayText() const
{
    std::u32string result;
    result.reserve(m_positions.size());
    for (const Position& position : m_positions) {
        if (position.kind == Kind::Literal) {
            // Literals are shown whatever m_keepLiterals says, so indexes in this text are
            // position indexes, the same as the cursor's.
            result.push_back(position.literal);
        } else {
            result.push_back(position.value != 0 ? position.value : m_blank);
        }
    }
    return result;
}

int MaskEngine::firstEmptyRequired() const
{
    for (int i = 0; i < size(); ++i) {
        // Literals are never marked required, so they cannot be reported here.
        if (m_positions[i].required && m_positions[i].value == 0) {
            return i;
        }
    }
    return -1;
}

bool MaskEngine::isComplete() const
{
    return firstEmptyRequired() < 0;
}

std::u32string MaskEngine::contents() const
{
    std::u32string result;
    for (const Position& position : m_positions) {
        if (position.kind != Kind::Literal) {
            // Empty positions are kept as 0, so that an index in the result is the number of the
            // editable position; setContents() depends on that.
            result.push_back(position.value);
        }
    }
    return result;
}

void MaskEngine::setContents(std::u32string_view contents)
{
    std::size_t next = 0;
    for (Position& position : m_positions) {
        if (position.kind == Kind::Literal) {
            continue;
        }
        // Contents that are too short leave the remaining positions empty, and surplus values are
        // ignored.
        const char32_t value = next < contents.size() ? contents[next] : 0;
        ++next;
        // The new mask may want another kind of character here, so each old value is checked
        // again.
        position.value = fits(position.kind, value) ? value : 0;
    }
    dropPending();
}

// The value 0, which marks an empty position, fits no kind.
bool MaskEngine::fits(Kind kind, char32_t ch)
{
    switch (kind) {
    case Kind::Literal:
        return false;
    case Kind::Digit:
        return isDigit(ch);
    case Kind::DigitOrSign:
        return isDigit(ch) || ch == U'+' || ch == U'-';
    case Kind::Letter:
        return isLetter(ch);
    case Kind::LetterOrDigit:
        return isLetter(ch) || isDigit(ch);
    case Kind::Character:
        // A space is refused as a value because text() writes one for an empty position; enter()
        // turns it into emptying the position.
        return isPrintable(ch) && ch != U' ';
    }
    return false;
}
