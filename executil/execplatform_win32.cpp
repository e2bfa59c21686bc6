// SPDX-License-Identifier: MIT
// Win32 backend: the calls of kernel32, shell32 and advapi32, nothing added. This is the only source
// that sees the platform headers. The shell is loaded on the first launch that goes through it: it brings
// a dozen libraries of its own, which a clock that never rings would carry all day.
// The launcher's strings are UTF-8. The shell roads of the Windows 95 family and Win32s take the system's
// ANSI code page, as those systems know nothing else; on Windows NT every call that carries a name is
// the wide one, so a path in any script reaches the registry and the new process whole (the ANSI calls
// would turn what the code page lacks into question marks).
#include "execplatform.h"

#include "unicode.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace {

static_assert(sizeof(OSVERSIONINFOA) == VersionInfoSize);
static_assert(PlatformWin32s == VER_PLATFORM_WIN32s && PlatformWin32Windows == VER_PLATFORM_WIN32_WINDOWS
              && PlatformWin32NT == VER_PLATFORM_WIN32_NT);
// The request names the 32-bit layout; only there do the two sizes agree.
static_assert(sizeof(void*) != 4 || sizeof(SHELLEXECUTEINFOA) == ShellExecuteRequestSize);
static_assert(ShellExecuteMaskNoCloseProcess == SEE_MASK_NOCLOSEPROCESS);
static_assert(RegKeyRead == KEY_READ && RegKeyQueryValue == KEY_QUERY_VALUE);
static_assert(RegTypeNone == REG_NONE && RegTypeString == REG_SZ && RegTypeExpandString == REG_EXPAND_SZ
              && RegTypeBinary == REG_BINARY && RegTypeDword == REG_DWORD);
static_assert(NormalPriorityClass == NORMAL_PRIORITY_CLASS);

// The portable root value is the 32-bit spelling; on 64-bit builds the predefined key is sign-extended.
HKEY toKey(ExecPlatform::RegKey key)
{
    if (key == ExecPlatform::RegLocalMachine) {
        return HKEY_LOCAL_MACHINE;
    }
    return reinterpret_cast<HKEY>(key);
}

HANDLE toHandle(TExecHandle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

TExecHandle fromHandle(HANDLE handle)
{
    return reinterpret_cast<TExecHandle>(handle);
}

std::wstring wide(const std::string& utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8);
    return { text.begin(), text.end() };
}

std::string utf8(std::wstring_view text)
{
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

// For the shell roads: what the system's code page cannot hold becomes its default character.
std::string ansi(const std::string& utf8Text)
{
    const std::wstring text = wide(utf8Text);
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), length, result.data(), size, nullptr, nullptr);
    return result;
}

bool isText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The default value of a key as stored; text is given in UTF-8, without its terminator and anything after.
bool readDefaultValue(HKEY key, DWORD& type, std::vector<char>& data)
{
    DWORD size = 0;
    if (::RegQueryValueExW(key, L"", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return false;
    }
    std::vector<BYTE> raw(size);
    if (size > 0 && ::RegQueryValueExW(key, L"", nullptr, &type, raw.data(), &size) != ERROR_SUCCESS) {
        return false;
    }
    raw.resize(std::min<std::size_t>(raw.size(), size));
    if (!isText(type)) {
        data.assign(raw.begin(), raw.end());
        return true;
    }
    std::wstring text(raw.size() / sizeof(wchar_t), L'\0');
    std::copy(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
              reinterpret_cast<BYTE*>(text.data()));
    text.resize(std::min(text.size(), text.find(L'\0')));
    const std::string converted = utf8(text);
    data.assign(converted.begin(), converted.end());
    return true;
}

// An entry point of shell32, loaded once; null where the library or the entry point is missing, which
// the callers take as a failed launch.
template<class Function>
Function shellEntry(const char* name)
{
    static const HMODULE shell = ::LoadLibraryA("shell32.dll");
    return shell ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(shell, name))) : nullptr;
}

class Win32ExecPlatform final : public ExecPlatform
{
public:
    std::uint32_t currentDirectory(char* buffer, std::uint32_t size) override
    {
        const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
        if (needed == 0) {
            return 0;
        }
        std::wstring directory(needed, L'\0');
        const DWORD length = ::GetCurrentDirectoryW(needed, directory.data());
        if (length == 0 || length >= needed) {
            return 0; // changed in between; the caller goes on without one
        }
        directory.resize(length);
        const std::string text = utf8(directory);
        if (text.size() + 1 > size) {
            return static_cast<std::uint32_t>(text.size() + 1);
        }
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = '\0';
        return static_cast<std::uint32_t>(text.size());
    }

    bool versionInfo(std::uint32_t structSize, std::uint32_t& platformId) override
    {
        // We can lend no larger structure than the one we have.
        if (structSize > sizeof(OSVERSIONINFOA)) {
            return false;
        }
        OSVERSIONINFOA info = {};
        info.dwOSVersionInfoSize = structSize;
        if (!::GetVersionExA(&info)) {
            return false;
        }
        platformId = info.dwPlatformId;
        return true;
    }

    bool shellExecuteEx(ShellExecuteRequest& request) override
    {
        if (request.cbSize != ShellExecuteRequestSize) {
            return false;
        }
        const std::string verb = ansi(request.verb);
        const std::string file = ansi(request.file);
        const std::string parameters = ansi(request.parameters);
        const std::string directory = ansi(request.directory);
        SHELLEXECUTEINFOA info = {};
        // 60 on 32-bit builds; a 64-bit build must state its own wider layout or the call is refused.
        info.cbSize = sizeof(info);
        info.fMask = request.mask;
        info.hwnd = reinterpret_cast<HWND>(request.wnd);
        info.lpVerb = verb.c_str();
        info.lpFile = file.c_str();
        info.lpParameters = parameters.c_str(); // "" rather than none, as callers always did
        info.lpDirectory = directory.c_str();
        info.nShow = request.show;
        static const auto shellExecuteExA = shellEntry<decltype(&::ShellExecuteExA)>("ShellExecuteExA");
        if (!shellExecuteExA || !shellExecuteExA(&info)) {
            return false;
        }
        request.process = fromHandle(info.hProcess);
        return true;
    }

    std::uintptr_t shellExecute(TWnd wnd, const char* operation, const char* file, const char* parameters,
                                const char* directory, int show) override
    {
        static const auto shellExecuteA = shellEntry<decltype(&::ShellExecuteA)>("ShellExecuteA");
        if (!shellExecuteA) {
            return 0; // as the shell reports running out of memory
        }
        const HINSTANCE instance
            = shellExecuteA(reinterpret_cast<HWND>(wnd), ansi(operation).c_str(), ansi(file).c_str(),
                            ansi(parameters).c_str(), ansi(directory).c_str(), show);
        return reinterpret_cast<std::uintptr_t>(instance);
    }

    bool regOpenKey(RegKey parent, const std::string& subKey, std::uint32_t access, RegKey& result) override
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(toKey(parent), wide(subKey).c_str(), 0, access, &key) != ERROR_SUCCESS) {
            return false;
        }
        result = reinterpret_cast<RegKey>(key);
        return true;
    }

    bool regDefaultValueInfo(RegKey key, std::uint32_t& type, std::uint32_t& size) override
    {
        // Text is measured as the launcher will read it, in UTF-8 with its terminator.
        DWORD valueType = REG_NONE;
        std::vector<char> data;
        if (!readDefaultValue(toKey(key), valueType, data)) {
            return false;
        }
        type = valueType;
        size = static_cast<std::uint32_t>(data.size() + (isText(valueType) ? 1 : 0));
        return true;
    }

    bool regReadDefaultValue(RegKey key, std::uint32_t& type, char* data, std::uint32_t& size) override
    {
        DWORD valueType = REG_NONE;
        std::vector<char> value;
        if (!readDefaultValue(toKey(key), valueType, value)) {
            return false;
        }
        if (isText(valueType)) {
            value.push_back('\0');
        }
        if (value.size() > size) {
            return false; // it grew since it was measured
        }
        std::copy(value.begin(), value.end(), data);
        type = valueType;
        size = static_cast<std::uint32_t>(value.size());
        return true;
    }

    void regCloseKey(RegKey key) override
    {
        ::RegCloseKey(toKey(key));
    }

    ExecStartupInfo startupInfo() override
    {
        STARTUPINFOW info = {};
        info.cb = sizeof(info);
        ::GetStartupInfoW(&info);
        ExecStartupInfo result;
        result.flags = info.dwFlags;
        result.showWindow = info.wShowWindow;
        return result;
    }

    bool createProcess(const CreateProcessRequest& request, ProcessHandles& handles) override
    {
        // Every field the portable side does not see comes unchanged from our own startup information.
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        ::GetStartupInfoW(&startup);
        startup.dwFlags = request.startup.flags;
        startup.wShowWindow = request.startup.showWindow;

        // The call may write into the command line, so it gets a copy of its own.
        std::wstring commandLine = wide(request.commandLine);
        const std::wstring directory = wide(request.currentDirectory);
        PROCESS_INFORMATION info = {};
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, request.inheritHandles ? TRUE : FALSE,
                              request.creationFlags, nullptr, directory.c_str(), &startup, &info)) {
            return false;
        }
        handles.process = fromHandle(info.hProcess);
        handles.thread = fromHandle(info.hThread);
        return true;
    }

    bool closeHandle(TExecHandle handle) override
    {
        return ::CloseHandle(toHandle(handle)) != FALSE;
    }
};

} // namespace

ExecPlatform& DefaultExecPlatform()
{
    static Win32ExecPlatform platform;
    return platform;
}
