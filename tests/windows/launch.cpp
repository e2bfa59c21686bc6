// SPDX-License-Identifier: MIT
// The launcher on the real kernel32, shell32 and advapi32, run under Wine. One program built under three
// names; Wine's per-program version setting makes each see another platform family, and the first
// argument names the family it must see. Every launch starts recorder.exe (or a copy of it under another
// extension), whose record shows what the new process really got.
//
// The fixture (wine.sh) lays out C:\tavrin: recorder.exe, its copies recorder.tvg and recorder.tve, work\,
// out\ and docs\letter.tvd (an empty document for the shell, which wants one that exists; the launcher's
// own association road never looks at the document), plus the associations under HKLM\SOFTWARE\Classes.
//
// Prints "launch: family N: K checks held" only once every check held; CTest passes on that line alone,
// because a Wine that cannot start a program may still exit 0.
#include "executil.h"
#include "registry.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string Root = "C:\\tavrin";
const std::string Recorder = Root + "\\recorder.exe";
const std::string WorkDir = Root + "\\work";
const std::string DocDir = Root + "\\docs";
const std::string OutDir = Root + "\\out";
const std::string Letter = DocDir + "\\letter";

// Neither 0 nor the usual 1, so a value that got through cannot be a default.
constexpr int ShowCmd = SW_SHOWMINNOACTIVE;
// Upper bound for a child to start, record and end; a slow first start of a Wine prefix takes seconds.
constexpr DWORD ChildTimeoutMs = 60000;

int g_checks = 0;
int g_failures = 0;

void check(bool ok, const std::string& what)
{
    ++g_checks;
    if (!ok) {
        ++g_failures;
        std::printf("FAIL: %s\n", what.c_str());
        std::fflush(stdout);
    }
}

void checkEqual(const std::string& actual, const std::string& expected, const std::string& what)
{
    check(actual == expected, what + "\n    got      [" + actual + "]\n    expected [" + expected + "]");
}

void checkEqual(unsigned long long actual, unsigned long long expected, const std::string& what)
{
    checkEqual(std::to_string(actual), std::to_string(expected), what);
}

// Paths on this system compare without regard to case.
void checkSamePath(const std::string& actual, const std::string& expected, const std::string& what)
{
    check(::lstrcmpiA(actual.c_str(), expected.c_str()) == 0,
          what + "\n    got      [" + actual + "]\n    expected [" + expected + "]");
}

std::wstring wide(const std::string& utf8)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, result.data(), size);
    result.resize(result.size() - 1); // the terminator
    return result;
}

// Whether the system's ANSI code page holds every character of a text.
bool inAnsiCodePage(const std::string& utf8)
{
    const std::wstring text = wide(utf8);
    BOOL lost = FALSE;
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, &lost);
    return !lost;
}

// Sets the default value of a key below HKEY_LOCAL_MACHINE, making the key if need be.
bool setDefaultValue(const std::string& subKey, const std::string& value)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, wide(subKey).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                          nullptr)
        != ERROR_SUCCESS) {
        return false;
    }
    const std::wstring text = wide(value);
    const LONG result = ::RegSetValueExW(key, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// An empty document the shell can find (it opens only what exists).
bool makeDocument(const std::string& path)
{
    const HANDLE file
        = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    check(file != INVALID_HANDLE_VALUE, "made " + path);
    return file != INVALID_HANDLE_VALUE && ::CloseHandle(file);
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string currentDirectory()
{
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = ::GetCurrentDirectoryA(sizeof(buffer), buffer);
    return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : std::string();
}

bool ownShowFlag()
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    ::GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0;
}

using Record = std::map<std::string, std::string>;

// Points the recorder at a fresh record file for the next launch; returns its path.
std::string expectRecord(const std::string& name)
{
    const std::string path = OutDir + "\\" + name + ".txt";
    ::DeleteFileA(path.c_str());
    ::SetEnvironmentVariableA("TAVRIN_RECORD", path.c_str());
    return path;
}

std::optional<Record> readRecord(const std::string& path)
{
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        text.append(chunk, got);
    }
    ::CloseHandle(file);

    Record record;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            record[line.substr(0, eq)] = line.substr(eq + 1);
        }
        start = end + 1;
    }
    return record;
}

// For the road that hands back no handle: the record appears once the child has run.
std::optional<Record> pollRecord(const std::string& path, const std::string& what)
{
    const ULONGLONG deadline = ::GetTickCount64() + ChildTimeoutMs;
    while (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (::GetTickCount64() > deadline) {
            check(false, what + ": no child recorded within the time limit");
            return std::nullopt;
        }
        ::Sleep(20);
    }
    return readRecord(path);
}

// Waits for the child behind a handle from ExecFile, checks its exit code and that the handle is the
// recorder's own process, then releases the handle with CloseExecHandle and checks it is gone.
std::optional<Record> finishChild(TExecHandle handle, DWORD expectedExit, const std::string& path,
                                  const std::string& what)
{
    const auto process = reinterpret_cast<HANDLE>(handle);
    if (::WaitForSingleObject(process, ChildTimeoutMs) != WAIT_OBJECT_0) {
        check(false, what + ": child did not end within the time limit");
        ::TerminateProcess(process, 1);
        CloseExecHandle(handle);
        return std::nullopt;
    }
    DWORD exitCode = 0;
    check(::GetExitCodeProcess(process, &exitCode) != FALSE, what + ": exit code readable through the handle");
    checkEqual(exitCode, expectedExit, what + ": exit code");
    const DWORD pid = ::GetProcessId(process);

    CloseExecHandle(handle);
    DWORD flags = 0;
    check(!::GetHandleInformation(process, &flags) && ::GetLastError() == ERROR_INVALID_HANDLE,
          what + ": CloseExecHandle closed the process handle");

    auto record = readRecord(path);
    check(record.has_value(), what + ": the child wrote its record");
    if (record) {
        checkEqual((*record)["pid"], std::to_string(pid), what + ": handle belongs to the started child");
    }
    return record;
}

// The show state and directory every launch below asks for.
void checkStartState(Record& record, const std::string& dir, bool showFlag, const std::string& what)
{
    checkSamePath(record["cwd"], dir, what + ": working directory");
    checkEqual(record["show"], std::to_string(ShowCmd), what + ": wShowWindow");
    checkEqual(record["useshowwindow"], showFlag ? "1" : "0", what + ": STARTF_USESHOWWINDOW");
}

// 300 characters in a repeating alphabet, so where a cut fell is visible.
std::string longParams()
{
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// Family 0: the plain shell launch with every string cut to 255 characters; ExecFile reports 0 always.
void plainShellRoad()
{
    // A copy of the recorder and a directory whose full paths are exactly 255 characters. The launcher is
    // given longer names that start with them; only when both arrive cut back does anything start.
    const std::string longProgram = Root + "\\" + std::string(255 - Root.size() - 1 - 4, 'r') + ".exe";
    const std::string longDir = Root + "\\" + std::string(255 - Root.size() - 1, 'd');
    check(::CopyFileA(Recorder.c_str(), longProgram.c_str(), FALSE) != FALSE, "copy of the recorder at " + longProgram);
    ::CreateDirectoryA(longDir.c_str(), nullptr);
    const std::string params = longParams();

    {
        const std::string what = "plain shell, strings of 300 characters";
        const std::string path = expectRecord("shell-cut");
        checkEqual(
            ExecFile(0, "open", longProgram + std::string(45, 'x'), params, longDir + std::string(45, 'x'), ShowCmd), 0,
            what + ": ExecFile result");
        if (auto record = pollRecord(path, what)) {
            const std::string cmdline = (*record)["cmdline"];
            check(cmdline.find(longProgram) != std::string::npos && endsWith(cmdline, " " + params.substr(0, 255)),
                  what + ": program and parameters cut to 255 characters, got [" + cmdline + "]");
            checkStartState(*record, longDir, true, what);
        }
    }
    {
        const std::string what = "plain shell, empty directory";
        ::SetCurrentDirectoryA(DocDir.c_str());
        const std::string path = expectRecord("shell-nodir");
        checkEqual(ExecFile(0, "open", Recorder, "exit=3", "", ShowCmd), 0, what + ": ExecFile result");
        if (auto record = pollRecord(path, what)) {
            checkStartState(*record, currentDirectory(), true, what);
        }
    }
    checkEqual(ExecFile(0, "open", Root + "\\missing.exe", "", WorkDir, ShowCmd), 0, "plain shell, missing program");
    // A name the code page can't carry is not turned into a look-alike that names another file (a
    // fullwidth A into the A.tvd beside it): the call is not made. This road's ExecFile reports 0 either
    // way, so the backend's own answer tells.
    check(makeDocument(DocDir + "\\A.tvd"), "document A.tvd");
    check(DefaultExecPlatform().shellExecute(0, "open", (DocDir + "\\\uff21.tvd").c_str(), "", WorkDir.c_str(), ShowCmd)
              <= 32,
          "plain shell, fullwidth A: not opened as A.tvd");
    // What this road returns must be safe to release; a 0 taken for a handle would hit our own handles first.
    CloseExecHandle(0);
    check(::GetStdHandle(STD_OUTPUT_HANDLE) != nullptr && std::fflush(stdout) == 0,
          "CloseExecHandle(0) leaves the standard output usable");
}

// The shell opens a document with its class's program, in the directory asked for.
void shellOpensDocument(const std::string& what, const std::string& document, const std::string& dir,
                        const std::string& expectedDir, const std::string& recordName)
{
    const std::string path = expectRecord(recordName);
    const TExecHandle handle = ExecFile(0, "open", document, "", dir, ShowCmd);
    check(handle != 0, what + ": a process handle");
    if (handle == 0) {
        return;
    }
    if (auto record = finishChild(handle, 0, path, what)) {
        const std::string cmdline = (*record)["cmdline"];
        check(cmdline.find("\"" + document + "\"") != std::string::npos,
              what + ": document handed to the class's program, got [" + cmdline + "]");
        checkStartState(*record, expectedDir, true, what);
    }
}

// Family 1: the extended shell launch hands back a process handle the caller owns.
void extendedShellRoad()
{
    {
        const std::string what = "extended shell, program with parameters and directory";
        const std::string path = expectRecord("shellex-program");
        const TExecHandle handle = ExecFile(0, "open", Recorder, "exit=42 one two", WorkDir, ShowCmd);
        check(handle != 0, what + ": a process handle");
        if (handle != 0) {
            if (auto record = finishChild(handle, 42, path, what)) {
                const std::string cmdline = (*record)["cmdline"];
                check(cmdline.find(Recorder) != std::string::npos && endsWith(cmdline, " exit=42 one two"),
                      what + ": program and parameters, got [" + cmdline + "]");
                checkStartState(*record, WorkDir, true, what);
            }
        }
    }
    // The shell's own association lookup, with the current directory for an empty one.
    ::SetCurrentDirectoryA(DocDir.c_str());
    shellOpensDocument("extended shell, document", Letter + ".tvd", "", currentDirectory(), "shellex-document");
    // A name the system's code page holds reaches the shell whole; this road has no other.
    const std::string umlauts = DocDir + "\\Gr\u00fc\u00dfe.tvd";
    if (inAnsiCodePage(umlauts)) {
        const HANDLE file = ::CreateFileW(wide(umlauts).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        check(file != INVALID_HANDLE_VALUE, "made " + umlauts);
        ::CloseHandle(file);
        shellOpensDocument("extended shell, document with umlauts", umlauts, WorkDir, WorkDir, "shellex-umlauts");
    } else {
        std::printf("skipped: document with umlauts (code page %u lacks them)\n", ::GetACP());
    }
    checkEqual(ExecFile(0, "open", Root + "\\missing.exe", "", WorkDir, ShowCmd), 0, "extended shell, missing program");
    // Not a look-alike of another name: a fullwidth A stays no A, so A.tvd beside it is not opened.
    check(makeDocument(DocDir + "\\A.tvd"), "document A.tvd");
    const TExecHandle lookAlike = ExecFile(0, "open", DocDir + "\\\uff21.tvd", "", WorkDir, ShowCmd);
    checkEqual(lookAlike, 0, "extended shell, fullwidth A: not opened as A.tvd");
    if (lookAlike != 0) {
        ::WaitForSingleObject(reinterpret_cast<HANDLE>(lookAlike), ChildTimeoutMs);
        CloseExecHandle(lookAlike);
    }
}

// Grants everyone reading (and changing this very grant, so a rerun in the same prefix can set it again)
// and nothing else. Any open asking for more, even KEY_SET_VALUE, is then refused.
bool lockReadOnly(const std::string& subKey)
{
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
        return false;
    }
    std::vector<BYTE> acl(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(everyone));
    SECURITY_DESCRIPTOR descriptor;
    bool ok = ::InitializeAcl(reinterpret_cast<PACL>(acl.data()), static_cast<DWORD>(acl.size()), ACL_REVISION)
        && ::AddAccessAllowedAce(reinterpret_cast<PACL>(acl.data()), ACL_REVISION, KEY_READ | WRITE_DAC, everyone)
        && ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)
        && ::SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(acl.data()), FALSE);
    HKEY key = nullptr;
    ok = ok && ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS;
    ok = ok && ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
    if (key != nullptr) {
        ::RegCloseKey(key);
    }
    ::FreeSid(everyone);
    return ok;
}

LONG openResult(const std::string& subKey, REGSAM access)
{
    HKEY key = nullptr;
    const LONG result = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, access, &key);
    if (result == ERROR_SUCCESS) {
        ::RegCloseKey(key);
    }
    return result;
}

struct StartedCase
{
    const char* what;
    std::string verb;
    std::string file;
    std::string params;
    std::string commandLine;
    DWORD exitCode;
};

void startAndCheck(const StartedCase& c, const std::string& dir, const std::string& expectedDir, bool showFlag,
                   const std::string& recordName)
{
    const std::string what = std::string("association road, ") + c.what;
    const std::string path = expectRecord(recordName);
    TExecHandle handle = 0;
    try {
        handle = ExecFile(0, c.verb, c.file, c.params, dir, ShowCmd);
    } catch (const std::exception& e) {
        check(false, what + ": raised " + e.what());
        return;
    }
    check(handle != 0, what + ": a process handle");
    if (handle == 0) {
        return;
    }
    if (auto record = finishChild(handle, c.exitCode, path, what)) {
        checkEqual((*record)["cmdline"], c.commandLine, what + ": command line");
        checkStartState(*record, expectedDir, showFlag, what);
    }
}

// Family 2: the launcher's own association lookup and process creation.
void associationRoad()
{
    // The show flag is passed on from this process's own startup information, never added.
    const bool showFlag = ownShowFlag();

    const std::vector<StartedCase> started = {
        { "\"%1\" replaced", "open", Letter + ".tvd", "exit=21", "\"" + Recorder + "\" \"" + Letter + ".tvd\" exit=21",
          21 },
        { "every %1 replaced, verb picks the key", "print", Letter + ".tvd", "exit=22",
          Recorder + " print \"" + Letter + ".tvd\" \"" + Letter + ".tvd\" exit=22", 22 },
        { "no %1: file glued in front", "open", Root + "\\recorder.tvg", "exit=23",
          Root + "\\recorder.tvg glued exit=23", 23 },
        { "Command without a value: the file alone", "open", Root + "\\recorder.tve", "exit=24",
          Root + "\\recorder.tve exit=24", 24 },
        { "expandable command, as Windows keeps its own", "open", Letter + ".tvs", "exit=25",
          Recorder + " \"" + Letter + ".tvs\" exit=25", 25 },
        { "expandable command naming the file \"%L\", as media players do", "open", Letter + ".tvm", "exit=33",
          "\"" + Recorder + "\" /prefetch:6 /Open \"" + Letter + ".tvm\" exit=33", 33 },
        { ".exe started directly", "open", Recorder, "exit=26", Recorder + " exit=26", 26 },
        { ".EXE without parameters keeps the blank", "open", "C:\\TAVRIN\\RECORDER.EXE", "",
          "C:\\TAVRIN\\RECORDER.EXE ", 0 },
    };
    for (std::size_t i = 0; i < started.size(); ++i) {
        startAndCheck(started[i], WorkDir, WorkDir, showFlag, "assoc-" + std::to_string(i));
    }

    // Names in any script reach the registry and the new process whole: Chinese, Greek, beyond the first
    // plane, a blank; a document, a program in such a folder, a class naming that program, such a folder
    // to start in.
    const std::vector<std::string> documents = { Root + "\\\u97f3\\a.tvd",
                                                 Root
                                                     + "\\\u039c\u03bf\u03c5\u03c3\u03b9\u03ba\u03ae\\"
                                                       "\u03be\u03c5\u03c0\u03bd\u03b7\u03c4\u03ae\u03c1\u03b9.tvd",
                                                 Root + "\\\u23f0\\\U0001F514.tvd", Root + "\\wake up\\a b.tvd" };
    for (std::size_t i = 0; i < documents.size(); ++i) {
        startAndCheck({ "document in any script", "open", documents[i], "exit=30",
                        "\"" + Recorder + "\" \"" + documents[i] + "\" exit=30", 30 },
                      WorkDir, WorkDir, showFlag, "assoc-script-" + std::to_string(i));
    }
    const std::string media = Root + "\\\u97f3\\\u039c\u03bf\u03c5\u03c3\u03b9\u03ba\u03ae \U0001F514.tvm";
    startAndCheck({ "\"%L\" in any script", "open", media, "exit=30",
                    "\"" + Recorder + "\" /prefetch:6 /Open \"" + media + "\" exit=30", 30 },
                  WorkDir, WorkDir, showFlag, "assoc-script-media");
    const std::string chineseDir = Root + "\\\u97f3";
    const std::string chineseRecorder = chineseDir + "\\recorder.exe";
    ::CreateDirectoryW(wide(chineseDir).c_str(), nullptr);
    check(::CopyFileW(wide(Recorder).c_str(), wide(chineseRecorder).c_str(), FALSE) != FALSE,
          "copy of the recorder at " + chineseRecorder);
    startAndCheck({ ".exe in a Chinese folder, started there", "open", chineseRecorder, "exit=31",
                    chineseRecorder + " exit=31", 31 },
                  chineseDir, chineseDir, showFlag, "assoc-script-exe");
    check(setDefaultValue("SOFTWARE\\Classes\\.tvw", "Tavrin.Wide")
              && setDefaultValue("SOFTWARE\\Classes\\Tavrin.Wide\\Shell\\open\\Command",
                                 "\"" + chineseRecorder + "\" \"%1\""),
          "class Tavrin.Wide registered");
    startAndCheck({ "class command naming a program in a Chinese folder", "open", Letter + ".tvw", "exit=32",
                    "\"" + chineseRecorder + "\" \"" + Letter + ".tvw\" exit=32", 32 },
                  WorkDir, WorkDir, showFlag, "assoc-script-class");

    ::SetCurrentDirectoryA(DocDir.c_str());
    startAndCheck({ "empty directory", "open", Recorder, "exit=27", Recorder + " exit=27", 27 }, "", currentDirectory(),
                  showFlag, "assoc-nodir");
    // The current directory is measured in the system's characters: 130 of them, 370 bytes in UTF-8.
    std::string longName;
    for (int i = 0; i < 120; ++i) {
        longName += "\u97f3";
    }
    const std::string longDir = Root + "\\" + longName;
    check(::CreateDirectoryW(wide(longDir).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS,
          "made a folder of 120 Chinese characters");
    check(::SetCurrentDirectoryW(wide(longDir).c_str()) != FALSE, "in the folder of 120 Chinese characters");
    startAndCheck({ "empty directory, a long name in Chinese", "open", Recorder, "exit=27", Recorder + " exit=27", 27 },
                  "", longDir, showFlag, "assoc-nodir-long");
    ::SetCurrentDirectoryA(DocDir.c_str());

    // Opened for reading only: the three keys the lookup opens refuse every open that asks for more.
    const std::vector<std::string> locked
        = { "SOFTWARE\\Classes\\.tvl", "SOFTWARE\\Classes\\Tavrin.Locked\\Shell\\open",
            "SOFTWARE\\Classes\\Tavrin.Locked\\Shell\\open\\Command" };
    for (const auto& key : locked) {
        check(lockReadOnly(key), "read-only lock set on " + key);
        checkEqual(openResult(key, KEY_SET_VALUE), ERROR_ACCESS_DENIED, "lock refuses KEY_SET_VALUE on " + key);
        checkEqual(openResult(key, KEY_READ), ERROR_SUCCESS, "lock allows KEY_READ on " + key);
    }
    startAndCheck({ "keys readable only", "open", Letter + ".tvl", "exit=28",
                    "\"" + Recorder + "\" \"" + Letter + ".tvl\" exit=28", 28 },
                  WorkDir, WorkDir, showFlag, "assoc-locked");

    // Where the lookup starts nothing, the shell's own open does, as it does for a user's double click:
    // a web or mail address (its "extension" is a server name's ending; the schemes' handlers are
    // registered to the recorder), an extension whose class name is expandable, a program that doesn't
    // start. Each opens once, the name whole. (A class only the user has, under HKEY_CURRENT_USER, goes the
    // same way; Wine's shell does not see such classes, so it can't be shown here.)
    for (const char* document : { "letter.tvx", "\u97f3 \u23f0.tvx" }) {
        check(makeDocument(DocDir + "\\" + document), std::string("document ") + document);
    }
    struct ShellCase
    {
        const char* what;
        std::string file;
    };
    const std::vector<ShellCase> viaShell = {
        { "https address", "https://beat.example" },
        { "mail address", "mailto:tavrin@example.org" },
        { "web address ending .com", "http://www.example.com" },
        { "extension value of type REG_EXPAND_SZ", Letter + ".tvx" },
        { "extension value of type REG_EXPAND_SZ, name in any script", DocDir + "\\\u97f3 \u23f0.tvx" },
    };
    for (std::size_t i = 0; i < viaShell.size(); ++i) {
        const std::string what = std::string("association road, by the shell: ") + viaShell[i].what;
        const std::string path = expectRecord("assoc-shell-" + std::to_string(i));
        const TExecHandle handle = ExecFile(0, "open", viaShell[i].file, "", WorkDir, ShowCmd);
        check(handle != 0, what + ": a process handle");
        if (handle == 0) {
            continue;
        }
        if (auto record = finishChild(handle, 0, path, what)) {
            const std::string cmdline = (*record)["cmdline"];
            check(cmdline.find("\"" + viaShell[i].file + "\"") != std::string::npos,
                  what + ": the name whole, got [" + cmdline + "]");
            checkStartState(*record, WorkDir, true, what);
        }
    }

    struct NothingCase
    {
        const char* what;
        std::string verb;
        std::string file;
    };
    const std::vector<NothingCase> nothing = {
        { "class without a Command key", "open", Letter + ".tvn" },
        { "verb the class lacks", "edit", Letter + ".tvd" },
        { "unknown extension", "open", Letter + ".tvu" },
        { "no file name at all", "open", "" },
        { "Command without a value, document no program", "open", Letter + ".tve" },
    };
    for (const auto& c : nothing) {
        const std::string what = std::string("association road, ") + c.what;
        try {
            const TExecHandle handle = ExecFile(0, c.verb, c.file, "exit=29", WorkDir, ShowCmd);
            checkEqual(handle, 0, what + ": ExecFile result");
            if (handle != 0) {
                ::WaitForSingleObject(reinterpret_cast<HANDLE>(handle), ChildTimeoutMs);
                CloseExecHandle(handle);
            }
        } catch (const std::exception& e) {
            check(false, what + ": raised " + e.what());
        }
    }

    const std::string what = "association road, binary Command value";
    try {
        const TExecHandle handle = ExecFile(0, "open", Letter + ".tvb", "", WorkDir, ShowCmd);
        check(false, what + ": returned " + std::to_string(handle) + " instead of raising");
    } catch (const ERegistryException& e) {
        checkEqual(e.Message, "Ungültiger Datentyp für ''", what + ": message");
    } catch (const std::exception& e) {
        check(false, what + ": raised another type: " + e.what());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const long family = argc > 1 ? std::strtol(argv[1], nullptr, 10) : -1;
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!::GetVersionExA(&version) || static_cast<long>(version.dwPlatformId) != family) {
        std::printf("FAIL: expected platform family %ld, the system reports %lu (version %lu.%lu)\n", family,
                    version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion);
        return 1;
    }
    std::printf("platform family %lu, version %lu.%lu \"%s\"\n", version.dwPlatformId, version.dwMajorVersion,
                version.dwMinorVersion, version.szCSDVersion);

    switch (family) {
    case VER_PLATFORM_WIN32s:
        plainShellRoad();
        break;
    case VER_PLATFORM_WIN32_WINDOWS:
        extendedShellRoad();
        break;
    default:
        associationRoad();
        break;
    }

    if (g_failures != 0) {
        std::printf("launch: family %ld: %d of %d checks failed\n", family, g_failures, g_checks);
        return 1;
    }
    std::printf("launch: family %ld: %d checks held\n", family, g_checks);
    return 0;
}
