// SPDX-License-Identifier: MIT
#include "fakeexecplatform.h"

#include "sysutils.h"
#include "unicode.h"

#include <algorithm>
#include <cstring>

// Answers platform calls from scripted state and records them for later inspection. Registry setup
// fills a map keyed by upper-cased path; opening a key turns a path into a handle, and value reads
// go from that handle back to the path and its entry. The three launch methods share one pending
// exception, which is thrown only after the request is recorded. Process and thread handles come
// from a single counter and count as open until closeHandle removes them.
void FakeExecPlatform::setKey(const std::string& path, std::optional<RegValue> defaultValue)
{
    // The terminator becomes part of the stored data, so sizes include it: "abc" is reported and
    // read as 4 bytes.
    if (defaultValue && (defaultValue->type == RegTypeString || defaultValue->type == RegTypeExpandString)) {
        defaultValue->data.push_back('\0');
    }
    // Only the value is replaced, so a read failure scripted earlier for this path stays in force.
    m_keys[normalized(path)].value = std::move(defaultValue);
}

void FakeExecPlatform::setStringKey(const std::string& path, const std::string& text)
{
    setKey(path, RegValue { RegTypeString, text });
}

void FakeExecPlatform::failReadAfterSizeQuery(const std::string& path)
{
    // Creates the key when it is absent, but without a value the size query fails as well, so a
    // value must also be set.
    m_keys[normalized(path)].failRead = true;
}

void FakeExecPlatform::raiseOnNextLaunch(std::string message)
{
    m_raiseMessage = std::move(message);
}

void FakeExecPlatform::setNextHandle(TExecHandle handle)
{
    // One less, because nextHandle increments before it returns: 0x5000 is stored as 0x4FFF and
    // comes out as 0x5000.
    m_lastHandle = handle - 1;
}

bool FakeExecPlatform::isHandleOpen(TExecHandle handle) const
{
    return m_liveHandles.count(handle) != 0;
}

int FakeExecPlatform::openKeyCount() const
{
    return static_cast<int>(m_openKeys.size());
}

std::uint32_t FakeExecPlatform::currentDirectory(std::string& directory, std::uint32_t maxLength)
{
    currentDirBufferSizes.push_back(maxLength);
    // Counted as the system counts, in UTF-16 units.
    const auto length = static_cast<std::uint32_t>(Utf8ToUtf16(currentDir).size());
    // Room for the terminator is required. "C:\WORK" has 7 units: a limit of 8 returns 7 and fills
    // the directory, while a limit of 7 returns 8 and leaves it untouched.
    if (length + 1 > maxLength) {
        return length + 1;
    }
    directory = currentDir;
    return length;
}

bool FakeExecPlatform::versionInfo(std::uint32_t structSize, std::uint32_t& id)
{
    versionQueries.push_back(structSize);
    if (!platformId) {
        return false;
    }
    id = *platformId;
    return true;
}

bool FakeExecPlatform::shellExecuteEx(ShellExecuteRequest& request)
{
    shellExRequests.push_back({ request.wnd, request.verb, request.file, request.parameters, request.directory,
                                request.show, request.cbSize, request.mask });
    throwIfScripted();
    if (!shellExSucceeds) {
        return false;
    }
    // A process handle is issued only on request; otherwise the field keeps what the caller put
    // there.
    if ((request.mask & ShellExecuteMaskNoCloseProcess) != 0) {
        request.process = nextHandle();
        launchedHandles.push_back(request.process);
    }
    return true;
}

std::uintptr_t FakeExecPlatform::shellExecute(TWnd wnd, const char* operation, const char* file, const char* parameters,
                                              const char* directory, int show)
{
    shellCalls.push_back({ wnd, operation, file, parameters, directory, show });
    throwIfScripted();
    return shellSucceeds ? 42 : 2; // instance values: above 32 is success, 2 is "file not found"
}

bool FakeExecPlatform::regOpenKey(RegKey parent, const std::string& subKey, std::uint32_t access, RegKey& result)
{
    RegOpen record { subKey, {}, access, false };
    std::string base;
    // Machine paths keep an empty base. Any other parent must be a handle still open here, or the
    // attempt is recorded with an empty path and fails.
    if (parent == RegCurrentUser) {
        base = "HKCU";
    } else if (parent != RegLocalMachine) {
        const auto open = m_openKeys.find(parent);
        if (open == m_openKeys.end()) {
            regOpens.push_back(record);
            return false;
        }
        // This base is already upper-cased, so a child's recorded path mixes cases: "shell" under
        // "txtfile" becomes "TXTFILE\shell".
        base = open->second;
    }
    std::string path = base;
    if (!subKey.empty()) {
        path = base.empty() ? subKey : base + "\\" + subKey;
    }
    record.path = path;
    const std::string key = normalized(path);
    // A key exists when it was set or when one below it was; those sort right after "key\\".
    const std::string prefix = key + "\\";
    // With only "txtfile\shell" set, opening "txtfile" finds "TXTFILE\SHELL" and succeeds. Opening
    // "txt" fails, because the separator belongs to the prefix.
    const auto below = m_keys.lower_bound(prefix);
    const bool exists
        = m_keys.count(key) != 0 || (below != m_keys.end() && below->first.compare(0, prefix.size(), prefix) == 0);
    record.opened = exists;
    regOpens.push_back(record);
    if (!exists) {
        return false;
    }
    // Opening the same key twice gives two handles, and each needs its own close before
    // openKeyCount drops back.
    result = ++m_lastKey;
    m_openKeys.emplace(result, key);
    return true;
}

bool FakeExecPlatform::regDefaultValueInfo(RegKey key, std::uint32_t& type, std::uint32_t& size)
{
    const Key* entry = keyFor(key);
    if (!entry || !entry->value) {
        return false;
    }
    type = entry->value->type;
    size = static_cast<std::uint32_t>(entry->value->data.size());
    return true;
}

bool FakeExecPlatform::regReadDefaultValue(RegKey key, std::uint32_t& type, char* data, std::uint32_t& size)
{
    const Key* entry = keyFor(key);
    // The size is the buffer's capacity on entry and the byte count on return. A failed read
    // changes none of the outputs.
    if (!entry || !entry->value || entry->failRead || entry->value->data.size() > size) {
        return false;
    }
    type = entry->value->type;
    size = static_cast<std::uint32_t>(entry->value->data.size());
    std::memcpy(data, entry->value->data.data(), size);
    return true;
}

void FakeExecPlatform::regCloseKey(RegKey key)
{
    m_openKeys.erase(key);
}

std::optional<std::string> FakeExecPlatform::expandEnvironmentStrings(const std::string& text)
{
    expansions.push_back(text);
    if (!environment) {
        return std::nullopt;
    }
    std::string expanded;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t open = text.find('%', start);
        const std::size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close == std::string::npos) {
            break;
        }
        // Names match by exact case, unlike registry paths.
        const auto value = environment->find(text.substr(open + 1, close - open - 1));
        // In "%X%SystemRoot%" the unknown X yields "%X", then the second sign opens SystemRoot,
        // giving "%XC:\WINDOWS" with the default environment.
        if (value == environment->end()) {
            // Unknown: kept, and its closing sign may open the next name.
            expanded += text.substr(start, close - start);
            start = close;
            continue;
        }
        expanded += text.substr(start, open - start) + value->second;
        start = close + 1;
    }
    // Adds whatever follows the last replacement, including an unpaired sign: "50%" comes back
    // unchanged.
    return expanded + text.substr(std::min(start, text.size()));
}

ExecStartupInfo FakeExecPlatform::startupInfo()
{
    ExecStartupInfo info;
    info.flags = startupFlags;
    info.showWindow = startupShowWindow;
    return info;
}

bool FakeExecPlatform::createProcess(const CreateProcessRequest& request, ProcessHandles& handles)
{
    ProcessCall call { request.applicationName,
                       request.commandLine,
                       request.currentDirectory,
                       request.startup.showWindow,
                       request.startup.flags,
                       request.creationFlags,
                       request.inheritHandles,
                       false,
                       {} };
    // Checked before handles are issued, so a launch about to throw is recorded as failed and
    // leaves nothing open.
    const bool raise = m_raiseMessage.has_value();
    if (!raise && processSucceeds && !request.commandLine.empty()) {
        call.succeeded = true;
        call.handles.process = nextHandle();
        call.handles.thread = nextHandle();
        handles = call.handles;
        launchedHandles.push_back(call.handles.process);
    }
    processCalls.push_back(call);
    throwIfScripted();
    return call.succeeded;
}

bool FakeExecPlatform::closeHandle(TExecHandle handle)
{
    // Recorded even when the handle is unknown or already closed, so a double close shows up twice
    // and returns false the second time.
    closedHandles.push_back(handle);
    return m_liveHandles.erase(handle) != 0;
}

void FakeExecPlatform::reportFailure(const std::string& file, const std::string& reason)
{
    failureReports.emplace_back(file, reason);
    ExecPlatform::reportFailure(file, reason);
}

std::string FakeExecPlatform::normalized(const std::string& path)
{
    std::string result = path;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

// Null means either that the handle is not open or that the key exists only through its subkeys.
const FakeExecPlatform::Key* FakeExecPlatform::keyFor(RegKey handle) const
{
    const auto open = m_openKeys.find(handle);
    if (open == m_openKeys.end()) {
        return nullptr;
    }
    const auto key = m_keys.find(open->second);
    return key == m_keys.end() ? nullptr : &key->second;
}

void FakeExecPlatform::throwIfScripted()
{
    // The message is cleared before the throw, so only one launch fails and the next follows the
    // normal script.
    if (m_raiseMessage) {
        std::string message = std::move(*m_raiseMessage);
        m_raiseMessage.reset();
        throw Exception(std::move(message));
    }
}

TExecHandle FakeExecPlatform::nextHandle()
{
    const TExecHandle handle = ++m_lastHandle;
    m_liveHandles.insert(handle);
    return handle;
}
