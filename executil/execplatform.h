// SPDX-License-Identifier: MIT
// The few operating-system services the launcher needs. The strategies in executil.cpp are written once
// against this interface; each build adds exactly one backend source that implements it. Every text here
// is UTF-8, whatever the platform's calls take: a backend converts at its edge.
#pragma once

#include "executil.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Platform ids the version query reports.
inline constexpr std::uint32_t PlatformWin32s = 0;
inline constexpr std::uint32_t PlatformWin32Windows = 1; // the Windows 95 family
inline constexpr std::uint32_t PlatformWin32NT = 2;

// Size in bytes of the version structure the launcher asks for (the ANSI form, no pointers inside).
inline constexpr std::uint32_t VersionInfoSize = 148;

// Size of the 32-bit layout of the extended shell launch request. The launcher always states this one;
// a 64-bit backend translates it to its own, wider layout.
inline constexpr std::uint32_t ShellExecuteRequestSize = 60;
// Keep the process handle open and hand it back in the request.
inline constexpr std::uint32_t ShellExecuteMaskNoCloseProcess = 0x40;

// Registry access rights (a bit mask) and value types, with the platform's numeric values.
inline constexpr std::uint32_t RegKeyQueryValue = 0x0001;
inline constexpr std::uint32_t RegKeyRead = 0x20019; // query values, enumerate, notify, read control
inline constexpr std::uint32_t RegTypeNone = 0;
inline constexpr std::uint32_t RegTypeString = 1;
inline constexpr std::uint32_t RegTypeExpandString = 2;
inline constexpr std::uint32_t RegTypeBinary = 3;
inline constexpr std::uint32_t RegTypeDword = 4;

// Creation flag for a process of ordinary priority.
inline constexpr std::uint32_t NormalPriorityClass = 0x20;

// The extended shell launch request. Strings are passed to the platform as they are; an empty string is
// passed as an empty text, never as a missing one.
struct ShellExecuteRequest
{
    std::uint32_t cbSize = 0;
    std::uint32_t mask = 0;
    TWnd wnd = 0;
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
    int show = 0;
    // Out: the started process when the mask asked to keep it; may stay 0 even on success.
    TExecHandle process = 0;
};

// The parts of the starting process's own startup information the launcher reads or changes. The
// backend supplies every other field unchanged from the same query.
struct ExecStartupInfo
{
    std::uint32_t flags = 0;
    std::uint16_t showWindow = 0;
};

// A process creation with no security attributes and no environment block.
struct CreateProcessRequest
{
    // The program itself, by its full path; empty when the command line's first word names it. Given, the
    // system runs exactly that file, whatever blanks its path holds.
    std::string applicationName;
    std::string commandLine;
    std::string currentDirectory;
    bool inheritHandles = false;
    std::uint32_t creationFlags = 0;
    ExecStartupInfo startup;
};

struct ProcessHandles
{
    TExecHandle process = 0;
    TExecHandle thread = 0;
};

class ExecPlatform
{
public:
    using RegKey = std::uintptr_t;
    // The predefined root keys HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER in their 32-bit spelling; backends
    // map them to their own values.
    static constexpr RegKey RegLocalMachine = 0x80000002u;
    static constexpr RegKey RegCurrentUser = 0x80000001u;

    // Told of a launch that failed where nothing else tells the user (no message of the platform's own),
    // in words for the user. Called on any thread, also after the launch has returned.
    using FailureListener = std::function<void(const std::string& message)>;

    virtual ~ExecPlatform();

    // The current directory, when it fits in maxLength characters with a terminator (characters as the
    // platform counts them in its own calls, not UTF-8 bytes): returns its length without the terminator and
    // sets directory. When it does not fit, returns the length it would need with the terminator (>=
    // maxLength) and leaves directory alone; 0 on failure.
    virtual std::uint32_t currentDirectory(std::string& directory, std::uint32_t maxLength) = 0;

    // Fills the version structure of structSize bytes; false when the query fails.
    virtual bool versionInfo(std::uint32_t structSize, std::uint32_t& platformId) = 0;

    // The extended shell launch: the shell finds what opens the file, address or program, from the user's
    // own choices on. True on success, with request.process set as the mask asked. A name the call cannot
    // carry whole (an old system's code page) is not handed over: false.
    virtual bool shellExecuteEx(ShellExecuteRequest& request) = 0;

    // The plain shell launch of the oldest family. Returns an instance value, above 32 on success; it is
    // no handle and must never be closed.
    virtual std::uintptr_t shellExecute(TWnd wnd, const char* operation, const char* file, const char* parameters,
                                        const char* directory, int show)
        = 0;

    // Opens the existing key subKey below parent with the given access rights; never creates one. False
    // when it does not open.
    virtual bool regOpenKey(RegKey parent, const std::string& subKey, std::uint32_t access, RegKey& result) = 0;

    // Type and size in bytes of the key's default (unnamed) value; false when it has none.
    virtual bool regDefaultValueInfo(RegKey key, std::uint32_t& type, std::uint32_t& size) = 0;

    // Reads the default value into data, at most size bytes; on success size holds the bytes written and
    // type the stored type. False when the read fails, also when the value outgrew size meanwhile.
    virtual bool regReadDefaultValue(RegKey key, std::uint32_t& type, char* data, std::uint32_t& size) = 0;

    virtual void regCloseKey(RegKey key) = 0;

    // An expandable registry text with its %NAME% references to environment variables filled in, as the
    // system does; nothing when that fails. This default leaves the text as it is, for platforms without
    // such values.
    virtual std::optional<std::string> expandEnvironmentStrings(const std::string& text);

    // The startup information this process was started with.
    virtual ExecStartupInfo startupInfo() = 0;

    // Creates a process; on success both handles belong to the caller.
    virtual bool createProcess(const CreateProcessRequest& request, ProcessHandles& handles) = 0;

    // Releases a handle from shellExecuteEx or createProcess. False for one that is not open.
    virtual bool closeHandle(TExecHandle handle) = 0;

    // Replaces the failure listener; an empty one stops the reports. Once this returns, the listener
    // replaced is no longer running nor called.
    virtual void setFailureListener(FailureListener listener);
    // Tells the listener, if there is one, that opening `file` failed for `reason` (a clause that ends the
    // sentence: "it does not exist").
    virtual void reportFailure(const std::string& file, const std::string& reason);

protected:
    ExecPlatform() = default;
    ExecPlatform(const ExecPlatform&) = default;
    ExecPlatform& operator=(const ExecPlatform&) = default;

private:
    FailureListener m_failureListener;
};

// The sentence a failure report carries: the file as far as it can be shown, and the reason.
std::string LaunchFailureMessage(const std::string& file, const std::string& reason);
