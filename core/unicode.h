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

// Code points of a UTF-16 text up to `index` units, and back; both clamp to the text.
int CodePointsBefore(std::u16string_view text, int index);
int Utf16IndexOf(std::u16string_view text, int codePoints);
