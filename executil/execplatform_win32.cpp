// SPDX-License-Identifier: MIT
// Win32 backend: the calls of kernel32, shell32, advapi32 and ole32, nothing added. This is the only
// source that sees the platform headers. The shell (and COM for it) is loaded on the first launch that goes
// through it: it brings a dozen libraries of its own, which a clock that never rings would carry all day.
// The launcher's strings are UTF-8. The shell roads of the Windows 95 family and Win32s take the system's
// ANSI code page, as those systems know nothing else, and a name it can't hold is not opened; on Windows
// NT every call that carries a name is the wide one, so a path in any script reaches the registry, the
// shell and the new process whole (the ANSI calls would turn what the code page lacks into question marks).
#include "execplatform.h"

#include "unicode.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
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

// The portable root values are the 32-bit spelling; on 64-bit builds the predefined keys are sign-extended.
HKEY toKey(ExecPlatform::RegKey key)
{
    if (key == ExecPlatform::RegLocalMachine) {
        return HKEY_LOCAL_MACHINE;
    }
    if (key == ExecPlatform::RegCurrentUser) {
        return HKEY_CURRENT_USER;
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

// For the shell roads of the old systems, in the system's code page. Without best fit: a character the
// code page lacks would otherwise become a look-alike ("?", a quote, a backslash) and name another file.
// Nothing when the text can't be carried whole.
std::optional<std::string> ansi(const std::string& utf8Text)
{
    const std::wstring text = wide(utf8Text);
    if (text.empty()) {
        return std::string();
    }
    const int length = static_cast<int>(text.size());
    BOOL lost = FALSE;
    const int size
        = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost) {
        return std::nullopt;
    }
    std::string result(static_cast<std::size_t>(size), '\0');
    if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, result.data(), size, nullptr, &lost)
            != size
        || lost) {
        return std::nullopt;
    }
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

// A library of the system, from the system directory alone: asked for by its bare name, a DLL of that
// name beside the program (say, in the downloads folder it was started from) would be loaded instead.
HMODULE systemLibrary(const wchar_t* name)
{
    wchar_t directory[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    std::wstring path(directory, length);
    path += L'\\';
    path += name;
    return ::LoadLibraryW(path.c_str());
}

// An entry point of shell32, loaded once; null where the library or the entry point is missing, which
// the callers take as a failed launch.
template<class Function>
Function shellEntry(const char* name)
{
    static const HMODULE shell = systemLibrary(L"shell32.dll");
    return shell ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(shell, name))) : nullptr;
}

// The shell hands some opens to handlers it starts through COM (the browser the user chose, store apps),
// which want COM on the calling thread. Launches come from the one user-interface thread, which pumps
// messages as an apartment must; set up there once and kept for the run.
void initializeComOnce()
{
    static const bool initialized = [] {
        using CoInitializeExFn = HRESULT(WINAPI*)(void*, DWORD);
        const HMODULE ole = systemLibrary(L"ole32.dll");
        const auto initialize = ole
            ? reinterpret_cast<CoInitializeExFn>(reinterpret_cast<void*>(::GetProcAddress(ole, "CoInitializeEx")))
            : nullptr;
        return initialize && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    }();
    (void)initialized;
}

bool onWindowsNT()
{
    static const bool nt = [] {
        OSVERSIONINFOA info = {};
        info.dwOSVersionInfoSize = sizeof(info);
        return ::GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    }();
    return nt;
}

class Win32ExecPlatform final : public ExecPlatform
{
public:
    std::uint32_t currentDirectory(std::string& directory, std::uint32_t maxLength) override
    {
        // Counted in the system's own characters, so a long name in a script of several UTF-8 bytes per
        // character fits just as it does for the system.
        const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
        if (needed == 0) {
            return 0;
        }
        if (needed > maxLength) {
            return needed;
        }
        std::wstring current(needed, L'\0');
        const DWORD length = ::GetCurrentDirectoryW(needed, current.data());
        if (length == 0 || length >= needed) {
            return 0; // changed in between; the caller goes on without one
        }
        current.resize(length);
        directory = utf8(current);
        return length;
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
        initializeComOnce();
        // Windows NT takes every name whole through the wide call; the 95 family knows only its code page.
        if (onWindowsNT()) {
            static const auto shellExecuteExW = shellEntry<decltype(&::ShellExecuteExW)>("ShellExecuteExW");
            const std::wstring verb = wide(request.verb);
            const std::wstring file = wide(request.file);
            const std::wstring parameters = wide(request.parameters);
            const std::wstring directory = wide(request.directory);
            SHELLEXECUTEINFOW info = {};
            info.cbSize = sizeof(info);
            info.fMask = request.mask;
            info.hwnd = reinterpret_cast<HWND>(request.wnd);
            info.lpVerb = verb.c_str();
            info.lpFile = file.c_str();
            info.lpParameters = parameters.c_str(); // "" rather than none, as callers always did
            info.lpDirectory = directory.c_str();
            info.nShow = request.show;
            if (!shellExecuteExW || !shellExecuteExW(&info)) {
                return false;
            }
            request.process = fromHandle(info.hProcess);
            return true;
        }
        const auto verb = ansi(request.verb);
        const auto file = ansi(request.file);
        const auto parameters = ansi(request.parameters);
        const auto directory = ansi(request.directory);
        if (!verb || !file || !parameters || !directory) {
            return false;
        }
        SHELLEXECUTEINFOA info = {};
        // 60 on 32-bit builds; a 64-bit build must state its own wider layout or the call is refused.
        info.cbSize = sizeof(info);
        info.fMask = request.mask;
        info.hwnd = reinterpret_cast<HWND>(request.wnd);
        info.lpVerb = verb->c_str();
        info.lpFile = file->c_str();
        info.lpParameters = parameters->c_str();
        info.lpDirectory = directory->c_str();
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
        const auto operationText = ansi(operation);
        const auto fileText = ansi(file);
        const auto parametersText = ansi(parameters);
        const auto directoryText = ansi(directory);
        if (!shellExecuteA || !operationText || !fileText || !parametersText || !directoryText) {
            return 0; // as the shell reports running out of memory
        }
        const HINSTANCE instance = shellExecuteA(reinterpret_cast<HWND>(wnd), operationText->c_str(), fileText->c_str(),
                                                 parametersText->c_str(), directoryText->c_str(), show);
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

    std::optional<std::string> expandEnvironmentStrings(const std::string& text) override
    {
        const std::wstring source = wide(text);
        // The size asked for first may grow if the environment changes in between: asked again then.
        std::wstring expanded(source.size() + 1, L'\0');
        for (int attempt = 0; attempt < 4; ++attempt) {
            const DWORD size
                = ::ExpandEnvironmentStringsW(source.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
            if (size == 0) {
                return std::nullopt;
            }
            if (size <= expanded.size()) {
                expanded.resize(size - 1); // the terminator
                return utf8(expanded);
            }
            expanded.assign(size, L'\0');
        }
        return std::nullopt;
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
        const std::wstring application = wide(request.applicationName);
        PROCESS_INFORMATION info = {};
        if (!::CreateProcessW(application.empty() ? nullptr : application.c_str(), commandLine.data(), nullptr, nullptr,
                              request.inheritHandles ? TRUE : FALSE, request.creationFlags, nullptr, directory.c_str(),
                              &startup, &info)) {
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
