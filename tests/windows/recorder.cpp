// SPDX-License-Identifier: MIT
// The child the Windows launcher tests start: it writes down how it was started and exits with the code
// it was told, so a test sees what each launch road really handed to the new process.
//
// Record: key=value lines in the file named by the environment variable TAVRIN_RECORD (inherited from the
// test program, which sets it per launch):
//   cmdline=        GetCommandLineW() exactly, quotes and trailing blanks included, in UTF-8
//   cwd=            the current directory at start, in UTF-8
//   useshowwindow=  1 when STARTF_USESHOWWINDOW was set in the startup information, else 0
//   show=           wShowWindow, whether or not the flag was set
//   pid=            its own process id, to match against the handle the launcher returned
//   module=         the path of the program file that runs, in UTF-8: a copy planted elsewhere is told apart
// The record is written beside the target and then renamed onto it, so a test polling for the file never
// reads half of it. Exit code: the number of the last argument "exit=N", 0 without one; 90 when there is
// no usable TAVRIN_RECORD and 91 when the record cannot be written.
#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string utf8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(result.size() - 1); // the terminator
    return result;
}

bool writeFile(const std::string& path, const std::string& text)
{
    const HANDLE file
        = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return ::CloseHandle(file) && ok && written == text.size();
}

} // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "exit=", 5) == 0) {
            exitCode = std::atoi(argv[i] + 5);
        }
    }

    char target[MAX_PATH] = {};
    const DWORD targetLength = ::GetEnvironmentVariableA("TAVRIN_RECORD", target, sizeof(target));
    if (targetLength == 0 || targetLength >= sizeof(target)) {
        return 90;
    }

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    ::GetStartupInfoA(&startup);
    // Room for the longest directory the system allows, plus the terminator.
    wchar_t cwd[MAX_PATH + 1] = {};
    const DWORD cwdLength = ::GetCurrentDirectoryW(MAX_PATH + 1, cwd);
    if (cwdLength == 0 || cwdLength >= MAX_PATH + 1) {
        cwd[0] = L'\0';
    }

    std::string record = "cmdline=";
    record += utf8(::GetCommandLineW());
    record += "\ncwd=";
    record += utf8(cwd);
    record += "\nuseshowwindow=";
    record += (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? "1" : "0";
    record += "\nshow=" + std::to_string(startup.wShowWindow);
    record += "\npid=" + std::to_string(::GetCurrentProcessId());
    wchar_t module[MAX_PATH + 1] = {};
    const DWORD moduleLength = ::GetModuleFileNameW(nullptr, module, MAX_PATH + 1);
    if (moduleLength == 0 || moduleLength >= MAX_PATH + 1) {
        module[0] = L'\0';
    }
    record += "\nmodule=";
    record += utf8(module);
    record += "\n";

    const std::string side = std::string(target) + ".tmp";
    if (!writeFile(side, record) || !::MoveFileExA(side.c_str(), target, MOVEFILE_REPLACE_EXISTING)) {
        return 91;
    }
    return exitCode;
}
