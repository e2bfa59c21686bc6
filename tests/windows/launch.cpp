// SPDX-License-Identifier: MIT
// The launcher on the real kernel32, shell32 and advapi32, run under Wine. One program built under three
// names; Wine's per-program version setting makes each see another platform family. Each road's tests
// first check that the system reports the family that road belongs to, so a program run under the wrong
// name fails instead of testing another road; CTest picks the road's tests with --gtest_filter. Every
// launch starts recorder.exe (or a copy of it under another extension), whose record shows what the new
// process really got.
//
// The fixture (wine.sh) lays out C:\tavrin: recorder.exe, its copies recorder.tvg and recorder.tve, work\,
// out\ and docs\letter.tvd (an empty document for the shell, which wants one that exists; the launcher's
// own association road never looks at the document), plus the associations under HKLM\SOFTWARE\Classes.
#include "executil.h"
#include "registry.h"
#include "rowname.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {
using rowprint::operator<<;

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

// Paths on this system compare without regard to case.
testing::AssertionResult samePath(const std::string& actual, const std::string& expected)
{
    if (::lstrcmpiA(actual.c_str(), expected.c_str()) == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got [" << actual << "], expected [" << expected << "]";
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
std::optional<Record> pollRecord(const std::string& path)
{
    const ULONGLONG deadline = ::GetTickCount64() + ChildTimeoutMs;
    while (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (::GetTickCount64() > deadline) {
            ADD_FAILURE() << "no child recorded within the time limit";
            return std::nullopt;
        }
        ::Sleep(20);
    }
    return readRecord(path);
}

// Waits for the child behind a handle from ExecFile, checks its exit code and that the handle is the
// recorder's own process, then releases the handle with CloseExecHandle and checks it is gone.
std::optional<Record> finishChild(TExecHandle handle, DWORD expectedExit, const std::string& path)
{
    const auto process = reinterpret_cast<HANDLE>(handle);
    if (::WaitForSingleObject(process, ChildTimeoutMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "child did not end within the time limit";
        ::TerminateProcess(process, 1);
        CloseExecHandle(handle);
        return std::nullopt;
    }
    DWORD exitCode = 0;
    EXPECT_NE(::GetExitCodeProcess(process, &exitCode), FALSE) << "exit code readable through the handle";
    EXPECT_EQ(exitCode, expectedExit) << "exit code";
    const DWORD pid = ::GetProcessId(process);

    CloseExecHandle(handle);
    DWORD flags = 0;
    EXPECT_TRUE(!::GetHandleInformation(process, &flags) && ::GetLastError() == ERROR_INVALID_HANDLE)
        << "CloseExecHandle closed the process handle";

    auto record = readRecord(path);
    EXPECT_TRUE(record.has_value()) << "the child wrote its record";
    if (record) {
        EXPECT_EQ((*record)["pid"], std::to_string(pid)) << "handle belongs to the started child";
    }
    return record;
}

// The show state and directory every launch below asks for.
void expectStartState(Record& record, const std::string& dir, bool showFlag)
{
    EXPECT_TRUE(samePath(record["cwd"], dir)) << "working directory";
    EXPECT_EQ(record["show"], std::to_string(ShowCmd)) << "wShowWindow";
    EXPECT_EQ(record["useshowwindow"], showFlag ? "1" : "0") << "STARTF_USESHOWWINDOW";
}

// A road's tests run only where the system reports that road's platform family: Wine's version setting
// for the program's name chooses it.
template<DWORD Family>
class OnFamily : public testing::Test
{
protected:
    void SetUp() override
    {
        OSVERSIONINFOA version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        ASSERT_NE(::GetVersionExA(&version), FALSE);
        ASSERT_EQ(version.dwPlatformId, Family)
            << "the system reports version " << version.dwMajorVersion << "." << version.dwMinorVersion
            << ": this program runs under another name than its road's";
    }
};

// --- Family 0: the plain shell launch with every string cut to 255 characters; ExecFile reports 0 always.

using PlainShellRoad = OnFamily<VER_PLATFORM_WIN32s>;

// 300 characters in a repeating alphabet, so where a cut fell is visible.
std::string longParams()
{
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

TEST_F(PlainShellRoad, CutsEveryStringTo255Characters)
{
    // A copy of the recorder and a directory whose full paths are exactly 255 characters. The launcher is
    // given longer names that start with them; only when both arrive cut back does anything start.
    const std::string longProgram = Root + "\\" + std::string(255 - Root.size() - 1 - 4, 'r') + ".exe";
    const std::string longDir = Root + "\\" + std::string(255 - Root.size() - 1, 'd');
    ASSERT_NE(::CopyFileA(Recorder.c_str(), longProgram.c_str(), FALSE), FALSE) << "copy of the recorder";
    ::CreateDirectoryA(longDir.c_str(), nullptr);
    const std::string params = longParams();

    const std::string path = expectRecord("shell-cut");
    EXPECT_EQ(ExecFile(0, "open", longProgram + std::string(45, 'x'), params, longDir + std::string(45, 'x'), ShowCmd),
              0u);
    if (auto record = pollRecord(path)) {
        const std::string cmdline = (*record)["cmdline"];
        EXPECT_TRUE(cmdline.find(longProgram) != std::string::npos && endsWith(cmdline, " " + params.substr(0, 255)))
            << "program and parameters cut to 255 characters, got [" << cmdline << "]";
        expectStartState(*record, longDir, true);
    }
}

TEST_F(PlainShellRoad, EmptyDirectoryIsTheCurrentOne)
{
    ::SetCurrentDirectoryA(DocDir.c_str());
    const std::string path = expectRecord("shell-nodir");
    EXPECT_EQ(ExecFile(0, "open", Recorder, "exit=3", "", ShowCmd), 0u);
    if (auto record = pollRecord(path)) {
        expectStartState(*record, currentDirectory(), true);
    }
}

TEST_F(PlainShellRoad, MissingProgram)
{
    EXPECT_EQ(ExecFile(0, "open", Root + "\\missing.exe", "", WorkDir, ShowCmd), 0u);
}

// A name the code page can't carry is not turned into a look-alike that names another file (a fullwidth A
// into the A.tvd beside it): the call is not made. This road's ExecFile reports 0 either way, so the
// backend's own answer tells.
TEST_F(PlainShellRoad, FullwidthNameOpensNoLookAlike)
{
    ASSERT_TRUE(makeDocument(DocDir + "\\A.tvd"));
    EXPECT_LE(
        DefaultExecPlatform().shellExecute(0, "open", (DocDir + "\\\uff21.tvd").c_str(), "", WorkDir.c_str(), ShowCmd),
        32u);
}

// What this road returns must be safe to release; a 0 taken for a handle would hit our own handles first.
TEST_F(PlainShellRoad, ReleasingItsResultLeavesOurHandlesAlone)
{
    CloseExecHandle(0);
    EXPECT_NE(::GetStdHandle(STD_OUTPUT_HANDLE), nullptr);
    EXPECT_EQ(std::fflush(stdout), 0) << "the standard output is still usable";
}

// --- Family 1: the extended shell launch hands back a process handle the caller owns.

using ExtendedShellRoad = OnFamily<VER_PLATFORM_WIN32_WINDOWS>;

// The shell opens a document with its class's program, in the directory asked for.
void expectShellOpensDocument(const std::string& document, const std::string& dir, const std::string& expectedDir,
                              const std::string& recordName)
{
    const std::string path = expectRecord(recordName);
    const TExecHandle handle = ExecFile(0, "open", document, "", dir, ShowCmd);
    ASSERT_NE(handle, 0u) << "a process handle";
    if (auto record = finishChild(handle, 0, path)) {
        const std::string cmdline = (*record)["cmdline"];
        EXPECT_NE(cmdline.find("\"" + document + "\""), std::string::npos)
            << "document handed to the class's program, got [" << cmdline << "]";
        expectStartState(*record, expectedDir, true);
    }
}

TEST_F(ExtendedShellRoad, ProgramWithParametersAndDirectory)
{
    const std::string path = expectRecord("shellex-program");
    const TExecHandle handle = ExecFile(0, "open", Recorder, "exit=42 one two", WorkDir, ShowCmd);
    ASSERT_NE(handle, 0u) << "a process handle";
    if (auto record = finishChild(handle, 42, path)) {
        const std::string cmdline = (*record)["cmdline"];
        EXPECT_TRUE(cmdline.find(Recorder) != std::string::npos && endsWith(cmdline, " exit=42 one two"))
            << "program and parameters, got [" << cmdline << "]";
        expectStartState(*record, WorkDir, true);
    }
}

// The shell's own association lookup, with the current directory for an empty one.
TEST_F(ExtendedShellRoad, Document)
{
    ::SetCurrentDirectoryA(DocDir.c_str());
    expectShellOpensDocument(Letter + ".tvd", "", currentDirectory(), "shellex-document");
}

// A name the system's code page holds reaches the shell whole; this road has no other.
TEST_F(ExtendedShellRoad, DocumentWithUmlauts)
{
    const std::string umlauts = DocDir + "\\Gr\u00fc\u00dfe.tvd";
    if (!inAnsiCodePage(umlauts)) {
        GTEST_SKIP() << "code page " << ::GetACP() << " lacks umlauts";
    }
    ASSERT_TRUE(makeDocument(umlauts));
    expectShellOpensDocument(umlauts, WorkDir, WorkDir, "shellex-umlauts");
}

TEST_F(ExtendedShellRoad, MissingProgram)
{
    EXPECT_EQ(ExecFile(0, "open", Root + "\\missing.exe", "", WorkDir, ShowCmd), 0u);
}

// Not a look-alike of another name: a fullwidth A stays no A, so A.tvd beside it is not opened.
TEST_F(ExtendedShellRoad, FullwidthNameOpensNoLookAlike)
{
    ASSERT_TRUE(makeDocument(DocDir + "\\A.tvd"));
    const TExecHandle lookAlike = ExecFile(0, "open", DocDir + "\\\uff21.tvd", "", WorkDir, ShowCmd);
    EXPECT_EQ(lookAlike, 0u);
    if (lookAlike != 0) {
        ::WaitForSingleObject(reinterpret_cast<HANDLE>(lookAlike), ChildTimeoutMs);
        CloseExecHandle(lookAlike);
    }
}

// --- Family 2: the launcher's own association lookup and process creation.

using AssociationRoad = OnFamily<VER_PLATFORM_WIN32_NT>;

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

struct StartedRow
{
    const char* name;
    std::string verb;
    std::string file;
    std::string params;
    std::string commandLine;
    DWORD exitCode;
};

// Starts a row in `dir` and checks the child got the row's command line and exit code, started in
// `expectedDir` with the show flag passed on from this process's own startup information, never added.
void expectStarts(const StartedRow& row, const std::string& dir, const std::string& expectedDir,
                  const std::string& recordName)
{
    const std::string path = expectRecord(recordName);
    TExecHandle handle = 0;
    try {
        handle = ExecFile(0, row.verb, row.file, row.params, dir, ShowCmd);
    } catch (const std::exception& e) {
        FAIL() << "raised " << e.what();
    }
    ASSERT_NE(handle, 0u) << "a process handle";
    if (auto record = finishChild(handle, row.exitCode, path)) {
        EXPECT_EQ((*record)["cmdline"], row.commandLine) << "command line";
        expectStartState(*record, expectedDir, ownShowFlag());
    }
}

const StartedRow startedRows[] = {
    { "%1 replaced", "open", Letter + ".tvd", "exit=21", "\"" + Recorder + "\" \"" + Letter + ".tvd\" exit=21", 21 },
    { "every %1 replaced, verb picks the key", "print", Letter + ".tvd", "exit=22",
      Recorder + " print \"" + Letter + ".tvd\" \"" + Letter + ".tvd\" exit=22", 22 },
    { "no %1: file glued in front", "open", Root + "\\recorder.tvg", "exit=23", Root + "\\recorder.tvg glued exit=23",
      23 },
    { "Command without a value: the file alone", "open", Root + "\\recorder.tve", "exit=24",
      Root + "\\recorder.tve exit=24", 24 },
    { "expandable command, as Windows keeps its own", "open", Letter + ".tvs", "exit=25",
      Recorder + " \"" + Letter + ".tvs\" exit=25", 25 },
    { "expandable command naming the file %L, as media players do", "open", Letter + ".tvm", "exit=33",
      "\"" + Recorder + "\" /prefetch:6 /Open \"" + Letter + ".tvm\" exit=33", 33 },
    { ".exe started directly, quoted", "open", Recorder, "exit=26", "\"" + Recorder + "\" exit=26", 26 },
    { ".EXE without parameters keeps the blank", "open", "C:\\TAVRIN\\RECORDER.EXE", "",
      "\"C:\\TAVRIN\\RECORDER.EXE\" ", 0 },
};

// Names in any script reach the registry and the new process whole: Chinese, Greek, beyond the first plane,
// a blank.
const std::string chineseDocument = Root + "\\\u97f3\\a.tvd";
const std::string greekDocument
    = Root + "\\\u039c\u03bf\u03c5\u03c3\u03b9\u03ba\u03ae\\\u03be\u03c5\u03c0\u03bd\u03b7\u03c4\u03ae\u03c1\u03b9.tvd";
const std::string emojiDocument = Root + "\\\u23f0\\\U0001F514.tvd";
const std::string blankDocument = Root + "\\wake up\\a b.tvd";
const std::string media = Root + "\\\u97f3\\\u039c\u03bf\u03c5\u03c3\u03b9\u03ba\u03ae \U0001F514.tvm";

const StartedRow anyScriptRows[] = {
    { "Chinese document", "open", chineseDocument, "exit=30",
      "\"" + Recorder + "\" \"" + chineseDocument + "\" exit=30", 30 },
    { "Greek document", "open", greekDocument, "exit=30", "\"" + Recorder + "\" \"" + greekDocument + "\" exit=30",
      30 },
    { "document beyond the first plane", "open", emojiDocument, "exit=30",
      "\"" + Recorder + "\" \"" + emojiDocument + "\" exit=30", 30 },
    { "document with blanks", "open", blankDocument, "exit=30",
      "\"" + Recorder + "\" \"" + blankDocument + "\" exit=30", 30 },
    { "%L in any script", "open", media, "exit=30", "\"" + Recorder + "\" /prefetch:6 /Open \"" + media + "\" exit=30",
      30 },
};

class AssociationStarts : public AssociationRoad, public testing::WithParamInterface<StartedRow>
{
};

TEST_P(AssociationStarts, TheChildGetsItsCommandLine)
{
    expectStarts(GetParam(), WorkDir, WorkDir, "assoc-" + CaseName(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Classes, AssociationStarts, testing::ValuesIn(startedRows), RowName());
INSTANTIATE_TEST_SUITE_P(AnyScript, AssociationStarts, testing::ValuesIn(anyScriptRows), RowName());

// A program in such a folder, started there, and a class naming that program.
TEST_F(AssociationRoad, ProgramInAChineseFolder)
{
    const std::string chineseDir = Root + "\\\u97f3";
    const std::string chineseRecorder = chineseDir + "\\recorder.exe";
    ::CreateDirectoryW(wide(chineseDir).c_str(), nullptr);
    ASSERT_NE(::CopyFileW(wide(Recorder).c_str(), wide(chineseRecorder).c_str(), FALSE), FALSE)
        << "copy of the recorder at " << chineseRecorder;
    {
        SCOPED_TRACE(".exe in a Chinese folder, started there");
        expectStarts({ "", "open", chineseRecorder, "exit=31", "\"" + chineseRecorder + "\" exit=31", 31 }, chineseDir,
                     chineseDir, "assoc-script-exe");
    }
    ASSERT_TRUE(setDefaultValue("SOFTWARE\\Classes\\.tvw", "Tavrin.Wide")
                && setDefaultValue("SOFTWARE\\Classes\\Tavrin.Wide\\Shell\\open\\Command",
                                   "\"" + chineseRecorder + "\" \"%1\""))
        << "class Tavrin.Wide registered";
    SCOPED_TRACE("class command naming a program in a Chinese folder");
    expectStarts(
        { "", "open", Letter + ".tvw", "exit=32", "\"" + chineseRecorder + "\" \"" + Letter + ".tvw\" exit=32", 32 },
        WorkDir, WorkDir, "assoc-script-class");
}

// A program in folders with blanks runs as itself, never a program planted at the path's first blank, where
// an unquoted command line would look first (C:\Program.exe for C:\Program Files\...).
TEST_F(AssociationRoad, ProgramInFoldersWithBlanksRunsItself)
{
    const std::string folder = Root + "\\Program Files\\Tavrin Probe";
    const std::string alarm = folder + "\\alarm.exe";
    const std::string planted = Root + "\\Program.exe";
    ::CreateDirectoryA((Root + "\\Program Files").c_str(), nullptr);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_NE(::CopyFileA(Recorder.c_str(), alarm.c_str(), FALSE), FALSE) << "the program at " << alarm;
    ASSERT_NE(::CopyFileA(Recorder.c_str(), planted.c_str(), FALSE), FALSE) << "the plant at " << planted;

    const std::string path = expectRecord("assoc-blanks");
    const TExecHandle handle = ExecFile(0, "open", alarm, "exit=34", WorkDir, ShowCmd);
    ::DeleteFileA(planted.c_str());
    ASSERT_NE(handle, 0u) << "a process handle";
    if (auto record = finishChild(handle, 34, path)) {
        EXPECT_TRUE(samePath((*record)["module"], alarm)) << "the program named, not the plant";
        EXPECT_EQ((*record)["cmdline"], "\"" + alarm + "\" exit=34");
    }
}

TEST_F(AssociationRoad, EmptyDirectoryIsTheCurrentOne)
{
    ::SetCurrentDirectoryA(DocDir.c_str());
    expectStarts({ "", "open", Recorder, "exit=27", "\"" + Recorder + "\" exit=27", 27 }, "", currentDirectory(),
                 "assoc-nodir");
}

// The current directory is measured in the system's characters: 130 of them, 370 bytes in UTF-8.
TEST_F(AssociationRoad, EmptyDirectoryWithALongChineseName)
{
    std::string longName;
    for (int i = 0; i < 120; ++i) {
        longName += "\u97f3";
    }
    const std::string longDir = Root + "\\" + longName;
    ASSERT_TRUE(::CreateDirectoryW(wide(longDir).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
        << "made a folder of 120 Chinese characters";
    ASSERT_NE(::SetCurrentDirectoryW(wide(longDir).c_str()), FALSE) << "in the folder of 120 Chinese characters";
    expectStarts({ "", "open", Recorder, "exit=27", "\"" + Recorder + "\" exit=27", 27 }, "", longDir,
                 "assoc-nodir-long");
    ::SetCurrentDirectoryA(DocDir.c_str());
}

// Opened for reading only: the three keys the lookup opens refuse every open that asks for more.
TEST_F(AssociationRoad, KeysReadableOnly)
{
    for (const std::string key : { "SOFTWARE\\Classes\\.tvl", "SOFTWARE\\Classes\\Tavrin.Locked\\Shell\\open",
                                   "SOFTWARE\\Classes\\Tavrin.Locked\\Shell\\open\\Command" }) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(lockReadOnly(key)) << "read-only lock set";
        ASSERT_EQ(openResult(key, KEY_SET_VALUE), ERROR_ACCESS_DENIED) << "the lock refuses KEY_SET_VALUE";
        ASSERT_EQ(openResult(key, KEY_READ), ERROR_SUCCESS) << "the lock allows KEY_READ";
    }
    expectStarts({ "", "open", Letter + ".tvl", "exit=28", "\"" + Recorder + "\" \"" + Letter + ".tvl\" exit=28", 28 },
                 WorkDir, WorkDir, "assoc-locked");
}

// Where the lookup starts nothing, the shell's own open does, as it does for a user's double click: a web
// or mail address (its "extension" is a server name's ending; the schemes' handlers are registered to the
// recorder), an extension whose class name is expandable, a program that doesn't start. Each opens once,
// the name whole. (A class only the user has, under HKEY_CURRENT_USER, goes the same way; Wine's shell does
// not see such classes, so it can't be shown here.)
struct ShellRow
{
    const char* name;
    std::string file;
};

const ShellRow viaShellRows[] = {
    { "https address", "https://beat.example" },
    { "mail address", "mailto:tavrin@example.org" },
    { "web address ending .com", "http://www.example.com" },
    { "extension value of type REG_EXPAND_SZ", Letter + ".tvx" },
    { "extension value of type REG_EXPAND_SZ, name in any script", DocDir + "\\\u97f3 \u23f0.tvx" },
};

class AssociationByTheShell : public AssociationRoad, public testing::WithParamInterface<ShellRow>
{
};

TEST_P(AssociationByTheShell, OpensTheNameWhole)
{
    const ShellRow& row = GetParam();
    for (const char* document : { "letter.tvx", "\u97f3 \u23f0.tvx" }) {
        ASSERT_TRUE(makeDocument(DocDir + "\\" + document)) << "document " << document;
    }
    const std::string path = expectRecord("assoc-shell-" + CaseName(row.name));
    const TExecHandle handle = ExecFile(0, "open", row.file, "", WorkDir, ShowCmd);
    ASSERT_NE(handle, 0u) << "a process handle";
    if (auto record = finishChild(handle, 0, path)) {
        const std::string cmdline = (*record)["cmdline"];
        EXPECT_NE(cmdline.find("\"" + row.file + "\""), std::string::npos) << "the name whole, got [" << cmdline << "]";
        expectStartState(*record, WorkDir, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, AssociationByTheShell, testing::ValuesIn(viaShellRows), RowName());

struct NothingRow
{
    const char* name;
    std::string verb;
    std::string file;
};

const NothingRow nothingRows[] = {
    { "class without a Command key", "open", Letter + ".tvn" },
    { "verb the class lacks", "edit", Letter + ".tvd" },
    { "unknown extension", "open", Letter + ".tvu" },
    { "no file name at all", "open", "" },
    { "Command without a value, document no program", "open", Letter + ".tve" },
};

class AssociationStartsNothing : public AssociationRoad, public testing::WithParamInterface<NothingRow>
{
};

TEST_P(AssociationStartsNothing, ReturnsNoHandle)
{
    const NothingRow& row = GetParam();
    try {
        const TExecHandle handle = ExecFile(0, row.verb, row.file, "exit=29", WorkDir, ShowCmd);
        EXPECT_EQ(handle, 0u);
        if (handle != 0) {
            ::WaitForSingleObject(reinterpret_cast<HANDLE>(handle), ChildTimeoutMs);
            CloseExecHandle(handle);
        }
    } catch (const std::exception& e) {
        FAIL() << "raised " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Nothing, AssociationStartsNothing, testing::ValuesIn(nothingRows), RowName());

TEST_F(AssociationRoad, BinaryCommandValueRaises)
{
    try {
        const TExecHandle handle = ExecFile(0, "open", Letter + ".tvb", "", WorkDir, ShowCmd);
        FAIL() << "returned " << handle << " instead of raising";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message, "Ungültiger Datentyp für ''");
    } catch (const std::exception& e) {
        FAIL() << "raised another type: " << e.what();
    }
}

} // namespace
