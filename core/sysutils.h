// SPDX-License-Identifier: MIT
// The runtime's exceptions and its integer conversion.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// Base of every error a handler may raise. The error box shows Message as it stands (8-bit text,
// UTF-8 on this platform).
class Exception : public std::exception
{
public:
    explicit Exception(std::string message);
    const char* what() const noexcept override;

    std::string Message;
};

// Raised by StrToInt for text that is not a whole number.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Raised by a masked field whose required positions are not all filled when the focus leaves it.
class EDBEditError : public Exception
{
public:
    using Exception::Exception;
};

// Whole-number conversion: optional leading blanks, an optional sign, then either decimal digits
// within the signed 32-bit range or "$" and one to eight hex digits taken as a 32-bit pattern.
// Nothing may follow. Raises EConvertError with the runtime's German message otherwise.
std::int32_t StrToInt(std::string_view text);

// Non-throwing form of the same rule; false where StrToInt would raise.
bool TryStrToInt(std::string_view text, std::int32_t& value);

std::string IntToStr(std::int32_t value);
