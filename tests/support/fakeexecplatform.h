// SPDX-License-Identifier: MIT
// A launcher platform that records every call and answers from a script and an in-memory registry.
#pragma once

#include "execplatform.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FakeExecPlatform : public ExecPlatform
{
public:
    struct ShellExRequest
    {
        TWnd wnd = 0;
        std::string verb;
        std::string file;
        std::string params;
        std::string dir;
        int show = 0;
        std::uint32_t cbSize = 0;
        std::uint32_t mask = 0;
    };

    // The strings exactly as the plain launch received them, read up to their terminators.
    struct ShellCall
    {
        TWnd wnd = 0;
        std::string operation;
        std::string file;
        std::string params;
        std::string dir;
        int show = 0;
    };

    struct RegOpen
    {
        std::string subKey; // as asked, relative to the parent handle
        std::string path; // resolved from the root, without a leading "\"
        std::uint32_t access = 0;
        bool opened = false;
    };

    struct ProcessCall
    {
        std::string applicationName;
        std::string commandLine;
        std::string dir;
        std::uint16_t showWindow = 0;
        std::uint32_t startupFlags = 0;
        std::uint32_t creationFlags = 0;
        bool inheritHandles = false;
        bool succeeded = false;
        ProcessHandles handles;
    };

    struct RegValue
    {
        std::uint32_t type = RegTypeString;
        std::string data; // stored bytes; a string's terminator is added when the key is set
    };

    // --- Script ---

    // Platform id the version query reports; nullopt makes the query fail.
    std::optional<std::uint32_t> platformId = PlatformWin32Windows;
    std::string currentDir = "C:\\WORK";
    bool shellExSucceeds = true;
    bool shellSucceeds = true;
    // Creation with an empty command line fails whatever this says, as on the real platform.
    bool processSucceeds = true;
    // What expandable registry texts may refer to; expansion fails altogether when this is unset.
    std::optional<std::map<std::string, std::string>> environment
        = std::map<std::string, std::string> { { "SystemRoot", "C:\\WINDOWS" },
                                               { "ProgramFiles", "C:\\Program Files" } };
    // Startup flags the process was started with.
    std::uint32_t startupFlags = 0x100;
    std::uint16_t startupShowWindow = 1;

    // A key (path from the root, any letter case) with a default value, or none. Keys of the current user
    // start with "HKCU\\", those of the machine with nothing.
    void setKey(const std::string& path, std::optional<RegValue> defaultValue = std::nullopt);
    void setStringKey(const std::string& path, const std::string& text);
    // The key's default value reports its size, then the read of its data fails.
    void failReadAfterSizeQuery(const std::string& path);
    // The next shell-ex, plain shell or process launch throws Exception(message) instead.
    void raiseOnNextLaunch(std::string message);
    // Handles are handed out from this value upwards (process and thread handles alike).
    void setNextHandle(TExecHandle handle);

    // --- Record ---

    std::vector<std::uint32_t> currentDirBufferSizes; // in characters
    std::vector<std::uint32_t> versionQueries; // structure sizes
    std::vector<std::string> expansions; // texts asked to expand
    std::vector<ShellExRequest> shellExRequests;
    std::vector<ShellCall> shellCalls;
    std::vector<RegOpen> regOpens;
    std::vector<ProcessCall> processCalls;
    std::vector<TExecHandle> closedHandles;
    // Handles handed out by successful launches, in order (process handles only).
    std::vector<TExecHandle> launchedHandles;
    // What reportFailure was told: file and reason.
    std::vector<std::pair<std::string, std::string>> failureReports;

    int openKeyCount() const;
    // True for a handle handed out and not closed since.
    bool isHandleOpen(TExecHandle handle) const;

    // --- ExecPlatform ---

    std::uint32_t currentDirectory(std::string& directory, std::uint32_t maxLength) override;
    bool versionInfo(std::uint32_t structSize, std::uint32_t& id) override;
    bool shellExecuteEx(ShellExecuteRequest& request) override;
    std::uintptr_t shellExecute(TWnd wnd, const char* operation, const char* file, const char* parameters,
                                const char* directory, int show) override;
    bool regOpenKey(RegKey parent, const std::string& subKey, std::uint32_t access, RegKey& result) override;
    bool regDefaultValueInfo(RegKey key, std::uint32_t& type, std::uint32_t& size) override;
    bool regReadDefaultValue(RegKey key, std::uint32_t& type, char* data, std::uint32_t& size) override;
    void regCloseKey(RegKey key) override;
    // %NAME% from `environment`; a name it lacks stays as written, as on the real platform.
    std::optional<std::string> expandEnvironmentStrings(const std::string& text) override;
    ExecStartupInfo startupInfo() override;
    bool createProcess(const CreateProcessRequest& request, ProcessHandles& handles) override;
    bool closeHandle(TExecHandle handle) override;
    void reportFailure(const std::string& file, const std::string& reason) override;

private:
    struct Key
    {
        std::optional<RegValue> value;
        bool failRead = false;
    };

    static std::string normalized(const std::string& path);
    const Key* keyFor(RegKey handle) const;
    void throwIfScripted();
    TExecHandle nextHandle();

    std::map<std::string, Key> m_keys; // by normalized path
    std::map<RegKey, std::string> m_openKeys; // handle -> normalized path
    RegKey m_lastKey = 0x1000;
    TExecHandle m_lastHandle = 0x4000;
    std::set<TExecHandle> m_liveHandles;
    std::optional<std::string> m_raiseMessage;
};
