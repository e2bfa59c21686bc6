// SPDX-License-Identifier: MIT
#include "unicode.h"

namespace {

// Converts text between UTF-8, UTF-16 and UTF-32 and maps cursor positions between UTF-16 units
// and code points. Decoding from UTF-8 goes through NextCodePoint, and encoding to UTF-8 goes
// through appendUtf8. Both put U+FFFD in place of what they cannot represent, so bad input neither
// stops a conversion nor reports an error. The two index functions step over surrogate pairs by
// the same test, which keeps them consistent with each other.
constexpr char32_t Replacement = 0xFFFD;

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

void appendUtf8(std::string& out, char32_t c)
{
    // Keeps the output valid UTF-8 for any 32-bit value, including the lone surrogates Utf16ToUtf8
    // passes on.
    if (c > 0x10FFFF || isSurrogate(c)) {
        c = Replacement;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC: the top four bits, then two groups of six.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

// Overlong forms, surrogates and truncated sequences give U+FFFD for their first byte only, so the rest is
// read again as it stands.
char32_t NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // Reads without a bounds check, so callers must ensure that i is less than text.size().
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    // Smallest value that needs this length; a lower result means an overlong form.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return Replacement;
    }
    // Checked before the loop below, which can then read every continuation byte without leaving
    // the text.
    if (i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return Replacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return Replacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Catches what the bit patterns let through: E0 80 80 decodes to 0, below 0x800, and a lead
    // byte of F5 gives at least 0x140000.
    if (c < minimum || c > 0x10FFFF || isSurrogate(c)) {
        ++i;
        return Replacement;
    }
    i += static_cast<std::size_t>(length);
    return c;
}

std::u32string Utf8ToU32(std::string_view text)
{
    std::u32string out;
    // Each step consumes at least one byte, so the byte count is an upper bound for the code
    // points.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        out += NextCodePoint(text, i);
    }
    return out;
}

std::string U32ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        appendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    Utf8ToUtf16(text, out);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate without its partner fails this test and reaches appendUtf8 alone, which
        // writes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, c);
    }
    return out;
}

int CodePointsBefore(std::u16string_view text, int index)
{
    int points = 0;
    int at = 0;
    const int size = static_cast<int>(text.size());
    while (at < index && at < size) {
        // An index between the two halves of a pair counts the whole pair: with one pair in the
        // text, index 1 returns 1, as index 2 does. A lone surrogate counts as one code point.
        const bool pair = text[static_cast<std::size_t>(at)] >= 0xD800 && text[static_cast<std::size_t>(at)] <= 0xDBFF
            && at + 1 < size && text[static_cast<std::size_t>(at) + 1] >= 0xDC00
            && text[static_cast<std::size_t>(at) + 1] <= 0xDFFF;
        at += pair ? 2 : 1;
        ++points;
    }
    return points;
}

int Utf16IndexOf(std::u16string_view text, int codePoints)
{
    int index = 0;
    const int size = static_cast<int>(text.size());
    // Stops at the end of the text when codePoints is too large, and returns 0 when it is zero or
    // negative. The result never falls inside a pair, so index 1 within a leading pair comes back
    // from a round trip as 2.
    for (int i = 0; i < codePoints && index < size; ++i) {
        const bool pair = text[static_cast<std::size_t>(index)] >= 0xD800
            && text[static_cast<std::size_t>(index)] <= 0xDBFF && index + 1 < size
            && text[static_cast<std::size_t>(index) + 1] >= 0xDC00
            && text[static_cast<std::size_t>(index) + 1] <= 0xDFFF;
        index += pair ? 2 : 1;
    }
    return index;
}
