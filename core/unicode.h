// SPDX-License-Identifier: MIT
// Conversions between the encodings the program meets: UTF-8 inside, UTF-32 for the mask engine,
// UTF-16 for the platforms' text calls. Every call is total: a malformed byte sequence reads as U+FFFD.
#pragma once

#include <string>
#include <string_view>

std::u32string Utf8ToU32(std::string_view text);
std::string U32ToUtf8(std::u32string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// One code point of `text` at `i`, which moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

// UTF-8 to UTF-16 into `out`, a string of 16-bit units (std::u16string, or std::wstring on Windows) whose
// storage is kept: a text no longer than one it held before takes no allocation.
template<class Unit>
void Utf8ToUtf16(std::string_view text, std::basic_string<Unit>& out)
{
    static_assert(sizeof(Unit) == 2, "UTF-16 needs 16-bit units");
    out.clear();
    // Never more UTF-16 units than UTF-8 bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        if (c >= 0x10000) {
            out += static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<Unit>(c);
        }
    }
}

// Code points of a UTF-16 text up to `index` units, and back; both clamp to the text.
int CodePointsBefore(std::u16string_view text, int index);
int Utf16IndexOf(std::u16string_view text, int codePoints);
