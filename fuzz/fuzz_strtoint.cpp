// SPDX-License-Identifier: MIT
// The whole-number conversion against a model written from its rule, not from its code: leading blanks, an
// optional sign, then decimal digits within the signed 32-bit range or "$" and one to eight hex digits taken as
// a 32-bit pattern (the sign negating it modulo 2^32), and nothing after.
#include "sysutils.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool allOf(std::string_view text, bool (*predicate)(char))
{
    for (const char c : text) {
        if (!predicate(c)) {
            return false;
        }
    }
    return true;
}

bool isDecimal(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<std::int32_t> model(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '$') {
        const std::string_view digits = text.substr(1);
        if (digits.empty() || digits.size() > 8 || !allOf(digits, isHex)) {
            return std::nullopt;
        }
        std::uint32_t pattern = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), pattern, 16);
        return static_cast<std::int32_t>(negative ? ~pattern + 1u : pattern);
    }
    if (text.empty() || !allOf(text, isDecimal)) {
        return std::nullopt;
    }
    // Compared as digit strings without leading zeros, so no arithmetic can overflow on the way.
    const std::size_t firstNonZero = text.find_first_not_of('0');
    const std::string_view significant = firstNonZero == std::string_view::npos ? "0" : text.substr(firstNonZero);
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    if (significant.size() > limit.size() || (significant.size() == limit.size() && significant > limit)) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), magnitude);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = model(text);

    std::int32_t value = 12345;
    const bool accepted = TryStrToInt(text, value);
    check(accepted == expected.has_value());
    if (accepted) {
        check(value == *expected);
    }

    bool threw = false;
    try {
        const std::int32_t converted = StrToInt(text);
        check(accepted && converted == *expected);
    } catch (const EConvertError& error) {
        threw = true;
        // The message quotes the text whole, NULs and all.
        check(error.Message.size() > text.size() + 2 && error.Message.front() == '\''
              && std::string_view(error.Message).substr(1, text.size()) == text
              && error.Message[text.size() + 1] == '\'');
    }
    check(threw == !accepted);
    return 0;
}
