// SPDX-License-Identifier: MIT
// Edit masks for fixed-format fields (times, prefixed numbers): the editing rules without any toolkit, so
// they can be tested and fuzzed on their own. Every call is total: any mask, any character, any position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Mask characters:
//   0 required digit      9 optional digit      # optional digit or sign (+ -)
//   L required letter     l optional letter     A required letter or digit   a optional letter or digit
//   C required character  c optional character
//   \x  x as a literal    :  the time separator  /  the date separator
//   !   (not a position) unfilled optional positions show their blanks at the front of their section
//   anything else         itself, as a literal
// After the mask may follow ";1" or ";0" (literals kept in / dropped from text()) and ";c", the character
// displayed in empty positions ("_" when absent). Positions are whole code points: a separator such as
// "\u00b7" is one position however many bytes it takes in UTF-8.
class MaskEngine
{
public:
    enum class Kind : std::uint8_t {
        Literal,
        Digit,
        DigitOrSign,
        Letter,
        LetterOrDigit,
        Character,
    };

    // More positions than a line edit can hold are dropped; this also bounds the work per call.
    static constexpr int MaxPositions = 32767;

    MaskEngine();
    explicit MaskEngine(std::u32string_view mask);

    // Both keep the values already entered, by order of editable position, where they still fit.
    void setMask(std::u32string_view mask);
    const std::u32string& mask() const;
    // An empty separator means the default (":" and "/").
    void setTimeSeparator(std::u32string_view separator);
    const std::u32string& timeSeparator() const;
    void setDateSeparator(std::u32string_view separator);
    const std::u32string& dateSeparator() const;

    int size() const;
    // Kind::Literal for positions out of range.
    Kind kind(int position) const;
    bool isLiteral(int position) const;
    bool isRequired(int position) const;
    // An editable position holding no value. False for literals and out of range.
    bool isEmptyAt(int position) const;
    char32_t blankChar() const;
    bool keepsLiterals() const;

    // The cursor stands before the position of the same index, 0..size(). Values are clamped.
    int cursor() const;
    void setCursor(int position);
    bool hasSelection() const;
    int selectionStart() const;
    int selectionEnd() const;
    // Either order; an empty range only places the cursor.
    void setSelection(int start, int end);
    // Where a cursor that came to stand before a literal belongs: the nearest editable position in the
    // direction it moved; moving back with none there, the next one; moving on with none, the end.
    int skipLiterals(int position, bool backward) const;

    // One key. The selection is emptied first; a value goes to the first editable position at or after the
    // cursor. A character that does not fit there but matches the literals ahead jumps past them, first
    // moving the blanks of the section being left to the front (with "!") or the back. Returns false and
    // changes nothing when the key is refused.
    bool typeChar(char32_t ch);
    // Delete and Backspace: empty the selection, else the editable position after / before the cursor.
    // False when there is none.
    bool deleteForward();
    bool deleteBackward();
    // Text from a program or the clipboard, entered at the cursor by the typing rules, except that literals
    // matching the position are passed over and a blank (" " or the blank character) leaves a position
    // empty. Returns how many characters were refused; the rest are kept.
    int insertText(std::u32string_view text);
    // All positions emptied, then insertText from the start.
    int setText(std::u32string_view text);
    void clear();

    // What the field yields: literals (unless ";0"), values, and a space for every empty position.
    std::u32string text() const;
    // What the field shows: literals, values, and the blank character for every empty position.
    std::u32string displayText() const;
    // The first required position left empty, or -1.
    int firstEmptyRequired() const;
    bool isComplete() const;

    // One code point per editable position, U+0000 where empty: a snapshot that survives separator changes.
    std::u32string contents() const;
    void setContents(std::u32string_view contents);

    static bool fits(Kind kind, char32_t ch);

private:
    struct Position
    {
        Kind kind = Kind::Literal;
        bool required = false;
        char32_t literal = 0;
        char32_t value = 0; // 0 while empty
        int blockStart = 0; // literal run or section (run of editable positions) holding this one
        int blockEnd = 0;
        int run = -1; // index into m_runChars for literals
    };

    void parse();
    void addPosition(Kind kind, bool required, char32_t literal);
    void addSeparator(const std::u32string& separator);
    bool validPosition(int position) const;
    int nextEditable(int position) const;
    int previousEditable(int position) const;
    int nextLiteral(int position) const;
    bool runHolds(int run, char32_t ch) const;
    bool enter(char32_t ch, bool fromText);
    void advanceAfter(int position);
    void emptySelection();
    void justifySection(int literalStart);
    void dropPending();

    std::u32string m_mask;
    std::u32string m_timeSeparator;
    std::u32string m_dateSeparator;
    std::vector<Position> m_positions;
    std::vector<std::u32string> m_runChars; // sorted distinct characters of each literal run
    char32_t m_blank = U'_';
    bool m_keepLiterals = true;
    bool m_blanksFirst = false;
    int m_cursor = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    // After filling the position before a literal run the cursor is carried past it; this is the first literal
    // of that run not yet matched by what is typed next ("07" then ":" in a time field: the ":" is already
    // done). -1 when none; any cursor move forgets it.
    int m_pendingAt = -1;
};
