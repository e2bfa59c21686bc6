// SPDX-License-Identifier: MIT
#include "sysutils.h"

#include <limits>

// Carries error text in exceptions and converts between text and 32-bit integers. TryStrToInt
// holds the whole parsing rule; StrToInt calls it and turns a false result into an EConvertError
// that quotes the input. The parser writes its output only on success, so a refusal leaves the
// caller's variable as it was.
Exception::Exception(std::string message) : Message(std::move(message))
{
}

const char* Exception::what() const noexcept
{
    // The pointer belongs to Message, so it is valid only until Message changes or the exception
    // is destroyed.
    return Message.c_str();
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

bool TryStrToInt(std::string_view text, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size()) {
        return false;
    }
    // Magnitudes are gathered unsigned so that -2147483648 and the 32-bit hex patterns need no signed overflow.
    std::uint32_t magnitude = 0;
    if (text[i] == '$') {
        ++i;
        const std::size_t first = i;
        for (; i < text.size(); ++i) {
            const int digit = hexValue(text[i]);
            // Leading zeros count towards the eight digits, so "$000000001" is refused although
            // its value is 1.
            if (digit < 0 || i - first == 8) {
                return false;
            }
            magnitude = magnitude << 4 | static_cast<std::uint32_t>(digit);
        }
        if (i == first) {
            return false;
        }
    } else {
        const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
        const std::size_t first = i;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c < '0' || c > '9') {
                return false;
            }
            const auto digit = static_cast<std::uint32_t>(c - '0');
            // Tested before multiplying, so magnitude cannot wrap. For "2147483648" the last step
            // compares 214748364 with (2147483647 - 8) / 10 = 214748363 and refuses; with a minus
            // sign the limit is one higher, the quotient is 214748364 and the digit passes.
            if (magnitude > (limit - digit) / 10) {
                return false;
            }
            magnitude = magnitude * 10 + digit;
        }
        if (i == first) {
            return false;
        }
    }
    // Two's-complement wrap, as the runtime's 32-bit integers do for "-$80000000" and the like.
    const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
    value = static_cast<std::int32_t>(bits);
    return true;
}

std::int32_t StrToInt(std::string_view text)
{
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) {
        std::string message;
        message.reserve(text.size() + 40);
        message += '\'';
        message += text;
        message += "' ist kein gültiger Integerwert";
        throw EConvertError(std::move(message));
    }
    return value;
}

std::string IntToStr(std::int32_t value)
{
    return std::to_string(value);
}
