// SPDX-License-Identifier: MIT
// Win32 backend: the ANSI calls of kernel32, shell32 and advapi32, nothing added. This is the only
// source that sees the platform headers. The shell is loaded on the first launch that goes through it:
// it brings a dozen libraries of its own, which a clock that never rings would carry all day.
#include "execplatform.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <shellapi.h>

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
        return ::GetCurrentDirectoryA(size, buffer);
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
        SHELLEXECUTEINFOA info = {};
        // 60 on 32-bit builds; a 64-bit build must state its own wider layout or the call is refused.
        info.cbSize = sizeof(info);
        info.fMask = request.mask;
        info.hwnd = reinterpret_cast<HWND>(request.wnd);
        info.lpVerb = request.verb.c_str();
        info.lpFile = request.file.c_str();
        info.lpParameters = request.parameters.c_str(); // "" rather than none, as callers always did
        info.lpDirectory = request.directory.c_str();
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
            = shellExecuteA(reinterpret_cast<HWND>(wnd), operation, file, parameters, directory, show);
        return reinterpret_cast<std::uintptr_t>(instance);
    }

    bool regOpenKey(RegKey parent, const std::string& subKey, std::uint32_t access, RegKey& result) override
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(toKey(parent), subKey.c_str(), 0, access, &key) != ERROR_SUCCESS) {
            return false;
        }
        result = reinterpret_cast<RegKey>(key);
        return true;
    }

    bool regDefaultValueInfo(RegKey key, std::uint32_t& type, std::uint32_t& size) override
    {
        DWORD valueType = REG_NONE;
        DWORD valueSize = 0;
        if (::RegQueryValueExA(toKey(key), "", nullptr, &valueType, nullptr, &valueSize) != ERROR_SUCCESS) {
            return false;
        }
        type = valueType;
        size = valueSize;
        return true;
    }

    bool regReadDefaultValue(RegKey key, std::uint32_t& type, char* data, std::uint32_t& size) override
    {
        DWORD valueType = REG_NONE;
        DWORD valueSize = size;
        if (::RegQueryValueExA(toKey(key), "", nullptr, &valueType, reinterpret_cast<BYTE*>(data), &valueSize)
            != ERROR_SUCCESS) {
            return false;
        }
        type = valueType;
        size = valueSize;
        return true;
    }

    void regCloseKey(RegKey key) override
    {
        ::RegCloseKey(toKey(key));
    }

    ExecStartupInfo startupInfo() override
    {
        STARTUPINFOA info = {};
        info.cb = sizeof(info);
        ::GetStartupInfoA(&info);
        ExecStartupInfo result;
        result.flags = info.dwFlags;
        result.showWindow = info.wShowWindow;
        return result;
    }

    bool createProcess(const CreateProcessRequest& request, ProcessHandles& handles) override
    {
        // Every field the portable side does not see comes unchanged from our own startup information.
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        ::GetStartupInfoA(&startup);
        startup.dwFlags = request.startup.flags;
        startup.wShowWindow = request.startup.showWindow;

        // The call may write into the command line, so it gets a copy of its own.
        std::vector<char> commandLine(request.commandLine.begin(), request.commandLine.end());
        commandLine.push_back('\0');
        PROCESS_INFORMATION info = {};
        if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, request.inheritHandles ? TRUE : FALSE,
                              request.creationFlags, nullptr, request.currentDirectory.c_str(), &startup, &info)) {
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
