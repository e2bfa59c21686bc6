// SPDX-License-Identifier: MIT
#include "hostileinputs.h"

#include <stdexcept>

namespace {

// Filler of an exact length that ends like a sound file, so it reads as a plausible alarm name.
std::string ofLength(std::size_t length, char filler)
{
    const std::string tail = ".mp3";
    return std::string(length - tail.size(), filler) + tail;
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string result;
    result.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        result += piece;
    }
    return result;
}

// String literals stop at an embedded NUL; these keep their whole length.
template<std::size_t N>
std::string withNul(const char (&text)[N])
{
    return std::string(text, N - 1);
}

std::vector<HostileInput> build()
{
    return {
        // Lengths: nothing, one character, the usual file-name limit and one past it, and far beyond.
        { "empty", "" },
        { "one-digit", "7" },
        { "length-255", ofLength(255, 'a') },
        { "length-256", ofLength(256, 'b') },
        { "length-10000-digits", repeated("0123456789", 1000) },
        { "length-10000-letters", repeated("wake up ", 1250) },
        // Numbers at the edges of the 32-bit range, and digits that are not ASCII.
        { "int-min", "-2147483648" },
        { "int-max-plus-one", "2147483648" },
        { "hex-max", "$7FFFFFFF" },
        { "arabic-indic-digits", "\xd9\xa1\xd9\xa2" },
        { "fullwidth-digits", "\xef\xbc\x91\xef\xbc\x92" },
        // Beyond ASCII: Latin with diacritics, CJK, a character outside the BMP (a surrogate pair in UTF-16),
        // right-to-left scripts, a right-to-left override that disguises an extension, stacked combining marks.
        { "latin-diacritics",
          "Gr\xc3\xbc\xc3\x9f"
          "e \xc3\x9cnic\xc3\xb6"
          "de.mp3" },
        { "cjk", "\xe7\x9b\xae\xe8\xa6\x9a\xe3\x81\xbe\xe3\x81\x97.wav" },
        { "emoji", "\xe2\x8f\xb0\xf0\x9f\x94\x94.ogg" },
        { "hebrew", "\xd7\xa9\xd7\xa2\xd7\x95\xd7\x9f \xd7\x9e\xd7\xa2\xd7\x95\xd7\xa8\xd7\xa8.mp3" },
        { "arabic", "\xd9\x85\xd9\x86\xd8\xa8\xd9\x87.mp3" },
        { "rtl-override",
          "alarm\xe2\x80\xae"
          "3pm.exe" },
        { "combining-marks", "a\xcc\x88\xcc\x81\xcc\xa7\xcc\x88\xcc\x81\xcc\xa7.mp3" },
        // Not UTF-8 at all: a lone continuation byte, bytes never valid, an overlong "/".
        { "invalid-utf8", "\x80\xff\xfe\xc0\xaf.mp3" },
        // NUL, controls, line ends.
        { "nul-inside", withNul("wake\0up.mp3") },
        { "nul-first", withNul("\0hidden.mp3") },
        { "controls", "\x01\x07\x08\x1b[31mred\x1b[0m\x7f" },
        { "tab", "a\tb.mp3" },
        { "newline", "first\nsecond.mp3" },
        { "crlf", "first\r\nsecond.mp3" },
        // Quoting and blanks.
        { "quotes", "it's \"quoted\".mp3" },
        { "blanks-only", "   " },
        { "blanks-around", "  spaced  name.mp3  " },
        // Shell syntax that must never be interpreted.
        { "command-substitution", "$(touch /tmp/tavrin-pwned).mp3" },
        { "backticks", "`touch /tmp/tavrin-pwned`.mp3" },
        { "shell-operators", "a.mp3; b | c && d & e" },
        { "redirections", "a.mp3 > /tmp/x < /dev/zero 2>&1" },
        { "variables", "$HOME/${PATH}/%PATH%.mp3" },
        { "glob", "*?[a-z]{x,y}.mp3" },
        { "leading-dash", "--help" },
        { "leading-dash-file", "-x.mp3" },
        { "tilde", "~/wake.mp3" },
        { "tilde-user", "~root" },
        // Placeholders and format directives: "%1" is what an association command puts the file in.
        { "placeholders", "%1 %s%n%x %%1.mp3" },
        // Paths of the other platform and escapes upward.
        { "drive-path", "C:\\Windows\\System32\\calc.exe" },
        { "unc-path", "\\\\server\\share\\a.exe" },
        { "dot-dot", "../../../../etc/passwd" },
        // Addresses with odd schemes.
        { "url-javascript", "javascript:alert(1)" },
        { "url-file", "file:///etc/passwd" },
        { "url-data", "data:text/html,<script>alert(1)</script>" },
        { "url-unknown-scheme", "x-tavrin-unknown://host/path?q=1#frag" },
        { "url-with-shell", "https://example.org/a b?c=\"d\"&e=$(f)" },
    };
}

} // namespace

const std::vector<HostileInput>& HostileInputs()
{
    static const std::vector<HostileInput> inputs = build();
    return inputs;
}

const HostileInput& HostileInputNamed(const std::string& name)
{
    for (const HostileInput& input : HostileInputs()) {
        if (input.name == name) {
            return input;
        }
    }
    throw std::out_of_range("no hostile input named " + name);
}
