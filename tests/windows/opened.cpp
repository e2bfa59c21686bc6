// SPDX-License-Identifier: MIT
// What the end-to-end tests register as the program behind a file class: every start appends one line,
// its command line exactly as received (in UTF-8), to the file named by its first argument. A test counts the lines
// to see how often a document was opened and compares them to see with what.
// Usage (as a class's open command): opened.exe <log file> "%1"
// Exit code 0; 90 without a log file, 91 when the line cannot be written.
#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 90;
    }
    // Appending from several starts at once must not interleave or overwrite: each line goes out in
    // one write to the file's end, which FILE_APPEND_DATA alone guarantees.
    const HANDLE file = ::CreateFileA(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 91;
    }
    const wchar_t* commandLine = ::GetCommandLineW();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, nullptr, 0, nullptr, nullptr);
    std::string line(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, line.data(), size, nullptr, nullptr);
    line.back() = '\r'; // in place of the terminator
    line += '\n';
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return ::CloseHandle(file) && ok && written == line.size() ? 0 : 91;
}
