// SPDX-License-Identifier: MIT
// The launcher's association path (platform family 2) against the recording platform, with random registry
// contents, file names, verbs and parameters. The command line handed to process creation must be what this
// file's own model composes from the same registry:
//   extension: from the last "." that comes after the last "\" or ":" (none without such a dot);
//   ".exe" / ".com" in any letter case: FileName in quotes + " " + Params, and FileName as the program itself
//   where it is a full path (a drive's "X:\" or a share's "\\");
//   otherwise SOFTWARE\CLASSES\<ext> holding a REG_SZ class name, whose Shell\<verb>\Command value (read as
//   text: missing or empty is "", another type with data raises; an expandable one expanded) gets every "%1"
//   and "%L" replaced by the file and "%2".."%9", "%*", "%~" dropped, or the file glued in front when it has
//   no place for it; then + " " + Params. Any missing step: an empty command line, and no process at all.
// Where no process starts, the shell gets the same request, unless the file name is empty. A file name
// with a NUL starts nothing and asks nothing of the platform: it is reported.
#include "execplatform.h"
#include "executil.h"
#include "fakeexecplatform.h"
#include "registry.h"
#include "unicode.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::string upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string untilNul(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

// The registry as the model sees it: paths compared in upper case, a key present when set or when a key
// below it is.
struct ModelKey
{
    std::optional<FakeExecPlatform::RegValue> value; // data as stored, strings with their terminator
    bool failRead = false;
};

class ModelRegistry
{
public:
    void set(const std::string& path, std::optional<FakeExecPlatform::RegValue> value)
    {
        if (value && (value->type == RegTypeString || value->type == RegTypeExpandString)) {
            value->data.push_back('\0');
        }
        m_keys[upper(path)].value = std::move(value);
    }
    void failRead(const std::string& path)
    {
        m_keys[upper(path)].failRead = true;
    }
    bool exists(const std::string& path) const
    {
        const std::string key = upper(path);
        for (const auto& entry : m_keys) {
            if (entry.first == key || entry.first.starts_with(key + "\\")) {
                return true;
            }
        }
        return false;
    }
    const ModelKey* find(const std::string& path) const
    {
        const auto it = m_keys.find(upper(path));
        return it == m_keys.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, ModelKey> m_keys;
};

struct Raises
{
};

// The default value read as text; Raises where the launcher must raise.
std::string readText(const ModelKey* key)
{
    if (!key || !key->value || key->value->data.empty()) {
        return {};
    }
    if (key->failRead) {
        throw Raises {};
    }
    if (key->value->type != RegTypeString && key->value->type != RegTypeExpandString) {
        throw Raises {};
    }
    return untilNul(key->value->data);
}

std::string extensionOf(const std::string& fileName)
{
    const std::size_t delimiter = fileName.find_last_of("\\:");
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (delimiter != std::string::npos && dot < delimiter)) {
        return {};
    }
    return fileName.substr(dot);
}

std::string expectedCommandLine(const ModelRegistry& registry, const std::string& fileName,
                                const std::string& operation, const std::string& params)
{
    const std::string ext = extensionOf(fileName);
    if (upper(ext) == ".EXE" || upper(ext) == ".COM") {
        return "\"" + fileName + "\" " + params;
    }
    const std::string extKey = "SOFTWARE\\CLASSES\\" + ext;
    if (!registry.exists(extKey)) {
        return {};
    }
    const ModelKey* extEntry = registry.find(extKey);
    if (!extEntry || !extEntry->value || extEntry->value->type != RegTypeString) {
        return {};
    }
    const std::string className = readText(extEntry);
    const std::string verbKey = "SOFTWARE\\CLASSES\\" + className + "\\Shell\\" + operation;
    const std::string commandKey = verbKey + "\\Command";
    if (!registry.exists(verbKey) || !registry.exists(commandKey)) {
        return {};
    }
    const ModelKey* commandEntry = registry.find(commandKey);
    std::string command = readText(commandEntry);
    if (commandEntry && commandEntry->value && commandEntry->value->type == RegTypeExpandString) {
        FakeExecPlatform expander;
        command = *expander.expandEnvironmentStrings(command);
    }
    std::string filled;
    bool placed = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const std::string pair = command.substr(i, 2);
        if (pair == "%1" || pair == "%L" || pair == "%l") {
            filled += fileName;
            placed = true;
            ++i;
        } else if (pair.size() == 2 && pair[0] == '%' && std::string("23456789*~").find(pair[1]) != std::string::npos) {
            ++i;
        } else {
            filled += command[i];
        }
    }
    return (placed ? filled : fileName + filled) + " " + params;
}

std::string pickFrom(FuzzedDataProvider& input, const std::vector<std::string>& choices)
{
    return choices[input.ConsumeIntegralInRange<std::size_t>(0, choices.size() - 1)];
}

// Either one of the given spellings (letter case shuffled) or random bytes.
std::string pickPiece(FuzzedDataProvider& input, const std::vector<std::string>& choices, std::size_t maxRandom)
{
    if (input.ConsumeIntegralInRange(0, 3) == 0) {
        return input.ConsumeRandomLengthString(maxRandom);
    }
    std::string piece = pickFrom(input, choices);
    for (char& c : piece) {
        if (input.ConsumeBool()) {
            c = upper(std::string(1, c)).front();
        }
    }
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::vector<std::string> extensions = { ".txt", ".exe", ".com", ".doc", ".", "", ".exe.txt", ".co" };
    const std::vector<std::string> classes = { "txtfile", "docfile", "", "a\\b", "txtfile\\Shell" };
    const std::vector<std::string> verbs = { "open", "print", "" };

    FakeExecPlatform fake;
    fake.platformId = PlatformWin32NT;
    if (input.ConsumeBool()) {
        fake.currentDir = input.ConsumeRandomLengthString(300);
    }
    fake.startupFlags = input.ConsumeIntegral<std::uint32_t>();

    ModelRegistry registry;
    const int keys = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < keys; ++i) {
        std::string path;
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            path = "SOFTWARE\\Classes\\" + pickPiece(input, extensions, 8);
            break;
        case 1:
            path = "SOFTWARE\\Classes\\" + pickPiece(input, classes, 12) + "\\Shell\\" + pickPiece(input, verbs, 6)
                + "\\Command";
            break;
        case 2:
            path = "SOFTWARE\\Classes\\" + pickPiece(input, classes, 12) + "\\Shell\\" + pickPiece(input, verbs, 6);
            break;
        default:
            path = input.ConsumeRandomLengthString(40);
            break;
        }
        std::optional<FakeExecPlatform::RegValue> value;
        if (input.ConsumeIntegralInRange(0, 4) != 0) {
            const std::uint32_t type = input.ConsumeIntegralInRange<std::uint32_t>(RegTypeNone, RegTypeDword + 1);
            std::string text;
            switch (input.ConsumeIntegralInRange(0, 2)) {
            case 0:
                text = pickPiece(input, classes, 12);
                break;
            case 1:
                text = pickFrom(input,
                                { "viewer.exe %1", "\"C:\\a b\\w.exe\" \"%1\" %1", "x %%1 %2", "run.exe",
                                  "%SystemRoot%\\n.exe %1", "\"%ProgramFiles%\\p.exe\" /Open \"%L\" %*" });
                break;
            default:
                text = input.ConsumeRandomLengthString(40);
                break;
            }
            value = FakeExecPlatform::RegValue { type, text };
        }
        fake.setKey(path, value);
        registry.set(path, value);
        if (input.ConsumeIntegralInRange(0, 7) == 0) {
            fake.failReadAfterSizeQuery(path);
            registry.failRead(path);
        }
    }

    std::string fileName;
    const int pieces = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < pieces; ++i) {
        fileName += pickPiece(input, { "C:\\dir\\", "a:b", "x.y\\", "name", "http://h/a.b/c", "%1" }, 16);
    }
    if (input.ConsumeBool()) {
        fileName += pickPiece(input, extensions, 8);
    }
    const std::string operation = pickPiece(input, verbs, 6);
    const std::string params = input.ConsumeRandomLengthString(16);
    const std::string defaultDir = input.ConsumeBool() ? input.ConsumeRandomLengthString(20) : std::string();
    const int showCmd = input.ConsumeIntegral<int>();

    if (fileName.find('\0') != std::string::npos) {
        check(ExecFile(fake, 0x1234, operation, fileName, params, defaultDir, showCmd) == 0);
        check(fake.regOpens.empty() && fake.processCalls.empty() && fake.shellExRequests.empty());
        check(fake.failureReports.size() == 1);
        return 0;
    }

    std::optional<std::string> expected;
    try {
        expected = expectedCommandLine(registry, fileName, operation, params);
    } catch (const Raises&) {
    }

    TExecHandle handle = 0;
    bool raised = false;
    try {
        handle = ExecFile(fake, 0x1234, operation, fileName, params, defaultDir, showCmd);
    } catch (const ERegistryException&) {
        raised = true;
    }

    check(fake.openKeyCount() == 0); // every key opened is closed again, also when the read raised
    for (const FakeExecPlatform::RegOpen& open : fake.regOpens) {
        check(open.access == RegKeyRead);
    }
    check(fake.shellCalls.empty());
    check(raised == !expected.has_value());
    if (raised) {
        check(fake.processCalls.empty() && fake.shellExRequests.empty());
        return 0;
    }

    std::string dir = defaultDir;
    // The fake counts the directory in UTF-16 units, as Windows does.
    if (dir.empty() && !fake.currentDir.empty() && Utf8ToUtf16(fake.currentDir).size() < 257) {
        dir = untilNul(fake.currentDir);
    }
    // Process creation fails for an empty command line only, so the model asks for none then.
    check(fake.processCalls.size() == (expected->empty() ? 0u : 1u));
    if (!expected->empty()) {
        const FakeExecPlatform::ProcessCall& call = fake.processCalls.front();
        check(call.commandLine == *expected);
        const std::string ext = upper(extensionOf(fileName));
        const bool program = ext == ".EXE" || ext == ".COM";
        const bool fullPath = (fileName.size() >= 3 && fileName[1] == ':' && fileName[2] == '\\'
                               && std::isalpha(static_cast<unsigned char>(fileName[0])))
            || fileName.rfind("\\\\", 0) == 0;
        check(call.applicationName == (program && fullPath ? fileName : std::string()));
        check(call.dir == dir);
        check(call.creationFlags == NormalPriorityClass && !call.inheritHandles);
        check(call.startupFlags == fake.startupFlags);
        check(call.showWindow == static_cast<std::uint16_t>(showCmd));
        // The thread handle goes back at once, the process handle to the caller.
        check(handle == call.handles.process && fake.isHandleOpen(handle));
        check(fake.closedHandles == std::vector<TExecHandle> { call.handles.thread });
        check(fake.shellExRequests.empty());
    } else if (fileName.empty()) {
        check(handle == 0 && fake.shellExRequests.empty());
    } else {
        check(fake.shellExRequests.size() == 1);
        const FakeExecPlatform::ShellExRequest& request = fake.shellExRequests.front();
        check(request.file == fileName && request.verb == operation && request.params == params && request.dir == dir);
        check(request.show == showCmd && request.mask == ShellExecuteMaskNoCloseProcess);
        check(handle != 0 && fake.isHandleOpen(handle));
    }
    if (handle != 0) {
        CloseExecHandle(fake, handle);
        check(!fake.isHandleOpen(handle));
    }
    return 0;
}
