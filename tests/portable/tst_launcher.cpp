// SPDX-License-Identifier: MIT
// The launch strategies against the recording platform.
#include "execplatform.h"
#include "executil.h"
#include "fakeexecplatform.h"
#include "registry.h"
#include "rowname.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {
using rowprint::operator<<;

// Runs ExecFile and CloseExecHandle against a FakeExecPlatform and compares what the fake recorded
// with the expected launch. The platform id picks the route: a created process or an extended
// shell request on NT, the extended request alone on the Windows 95 family, the plain shell call
// on Win32s, and nothing for an unknown id. Tables of rows feed the parameterized tests, and each
// test builds its own fake, so no test depends on another. Keys, platform id and failure switches
// have to be set on the fake before ExecFile is called, because the recorded lists are read only
// afterwards.
constexpr TWnd OwnerWindow = 0x1234;

// A machine-wide registry with the associations the table below relies on.
void addAssociations(FakeExecPlatform& fake)
{
    // The keys are written with "Classes" while the rows expect opens below "CLASSES", so these
    // tests depend on the fake finding keys regardless of case, as the Windows registry does.
    fake.setStringKey("SOFTWARE\\Classes\\.txt", "txtfile");
    fake.setStringKey("SOFTWARE\\Classes\\txtfile\\Shell\\open\\Command", "notepad.exe %1");
    fake.setStringKey("SOFTWARE\\Classes\\txtfile\\Shell\\print\\Command", "notepad.exe /p %1");
    fake.setStringKey("SOFTWARE\\Classes\\.doc", "docfile");
    fake.setStringKey("SOFTWARE\\Classes\\docfile\\Shell\\open\\Command",
                      "\"C:\\Program Files\\Writer\\writer.exe\" \"%1\"");
    fake.setStringKey("SOFTWARE\\Classes\\.pic", "picfile");
    // There is no placeholder here on purpose. The file name is then put directly before the
    // command: "C:\a.pic" and "viewer.exe" give "C:\a.picviewer.exe", followed by a blank and the
    // parameters.
    fake.setStringKey("SOFTWARE\\Classes\\picfile\\Shell\\open\\Command", "viewer.exe");
    fake.setStringKey("SOFTWARE\\Classes\\.two", "twofile");
    // Both %1 are filled, while %2 and %* vanish and leave their surrounding blanks. With
    // "C:\a.two" and parameter "y" the result is "cmp.exe C:\a.two C:\a.two  end y", with two
    // blanks before "end".
    fake.setStringKey("SOFTWARE\\Classes\\twofile\\Shell\\open\\Command", "cmp.exe %1 %1 %2%* end");
    fake.setStringKey("SOFTWARE\\Classes\\.bmp", "bmpfile");
    // The value type matters as much as the text: %SystemRoot% is replaced because the value is
    // expandable, which gives "C:\WINDOWS\paint.exe" in the matching row.
    fake.setKey("SOFTWARE\\Classes\\bmpfile\\Shell\\open\\Command",
                FakeExecPlatform::RegValue { RegTypeExpandString, "%SystemRoot%\\paint.exe \"%1\"" });
    fake.setStringKey("SOFTWARE\\Classes\\.nocmd", "nocmdfile");
    // The key exists but holds no value. That counts as an empty command, not as a missing
    // association, so a process is still tried with the document's own name.
    fake.setKey("SOFTWARE\\Classes\\nocmdfile\\Shell\\open\\Command");
    fake.setStringKey("SOFTWARE\\Classes\\.bin0", "bin0file");
    fake.setKey("SOFTWARE\\Classes\\bin0file\\Shell\\open\\Command", FakeExecPlatform::RegValue { RegTypeBinary, "" });
    // The class behind an expandable extension value exists and would work.
    fake.setKey("SOFTWARE\\Classes\\.exp", FakeExecPlatform::RegValue { RegTypeExpandString, "txtfile" });
    // An extension key without a value names no class, so the lookup ends here and the shell gets
    // the file.
    fake.setKey("SOFTWARE\\Classes\\.novalue");
    fake.setStringKey("SOFTWARE\\Classes\\.nover", "noverfile");
    // Only the print verb is registered, so a request to open this type finds the class but no
    // command.
    fake.setStringKey("SOFTWARE\\Classes\\noverfile\\Shell\\print\\Command", "printer.exe %1");
    fake.setStringKey("SOFTWARE\\Classes\\.nocmdkey", "nocmdkeyfile");
    // The verb's key exists without its Command subkey. Unlike the .nocmd case above, no process
    // is tried at all.
    fake.setKey("SOFTWARE\\Classes\\nocmdkeyfile\\Shell\\open");
    // As Windows ships its media player's classes: expandable, the file as "%L".
    fake.setStringKey("SOFTWARE\\Classes\\.mp3", "WMP11.AssocFile.MP3");
    fake.setKey(
        "SOFTWARE\\Classes\\WMP11.AssocFile.MP3\\Shell\\open\\Command",
        FakeExecPlatform::RegValue {
            RegTypeExpandString, "\"%ProgramFiles%\\Windows Media Player\\wmplayer.exe\" /prefetch:6 /Open \"%L\"" });
    fake.setStringKey("SOFTWARE\\Classes\\.html", "htmlfile");
    // Needed for the web address ending in "a.html": its extension is looked up like that of a
    // local file, and the whole address replaces %1.
    fake.setStringKey("SOFTWARE\\Classes\\htmlfile\\Shell\\open\\Command", "browser.exe %1");
}

// Opening "SOFTWARE\CLASSES\<class>" would need rights an ordinary account does not have.
void expectReadOnlyOpens(const FakeExecPlatform& fake)
{
    for (const auto& open : fake.regOpens) {
        // Masking out the RegKeyRead bits leaves only rights beyond reading, so a single extra bit
        // makes the result non-zero and the path of that key is printed.
        EXPECT_EQ(open.access & ~RegKeyRead, 0u) << open.path;
        // The check above would also accept an access of 0, with which no value could be read, so
        // the query right is demanded separately.
        EXPECT_TRUE(open.access & RegKeyQueryValue) << open.path;
    }
}

// These two names make the processSucceeds column readable. They tell the fake how process
// creation ends, not how the test ends, and have no effect in rows that create no process.
constexpr bool ok = true;
constexpr bool fails = false;

// One launch and its expected traces. The first members after the name are input, the rest is
// compared with the fake's records. Rows are filled by position, so a new member must go at the
// end with a default, or every row has to change.
struct AssociationRow
{
    const char* name;
    std::string fileName;
    std::string operation;
    std::string params;
    // Decides what follows process creation: on success the process handle is the result, on
    // failure the same file goes to the shell.
    bool processSucceeds;
    std::string firstKey; // first key of the machine's opened; empty when the registry is not consulted
    std::string commandLine; // empty when no process is created
    // Left out in rows where the program is known only from the command line, as with registry
    // commands and relative names. The test then expects an empty application name.
    std::string applicationName = {}; // the program named to process creation, when it is
};

// Where no process starts, the shell is asked to open the same name: see the test body.
const AssociationRow associationRows[] = {
    // A program is quoted, so no prefix of its path up to a blank is ever tried, and named by its full path.
    { "exe, no params", "C:\\Tools\\app.exe", "open", "", ok, "", "\"C:\\Tools\\app.exe\" ", "C:\\Tools\\app.exe" },
    { "EXE, params, verb ignored", "C:\\TOOLS\\APP.EXE", "nosuchverb", "-x \"y z\"", ok, "",
      "\"C:\\TOOLS\\APP.EXE\" -x \"y z\"", "C:\\TOOLS\\APP.EXE" },
    { "exe that does not start", "C:\\Tools\\gone.exe", "open", "", fails, "", "\"C:\\Tools\\gone.exe\" ",
      "C:\\Tools\\gone.exe" },
    { "Com, mixed case", "c:\\dos\\edit.Com", "open", "a.txt", ok, "", "\"c:\\dos\\edit.Com\" a.txt",
      "c:\\dos\\edit.Com" },
    { "exe in folders with blanks", "C:\\Program Files\\Tavrin Probe\\alarm.exe", "open", "", ok, "",
      "\"C:\\Program Files\\Tavrin Probe\\alarm.exe\" ", "C:\\Program Files\\Tavrin Probe\\alarm.exe" },
    { "exe on a share", "\\\\nas\\My Alarms\\ring.exe", "open", "", ok, "", "\"\\\\nas\\My Alarms\\ring.exe\" ",
      "\\\\nas\\My Alarms\\ring.exe" },
    // A relative name is searched for as the system searches a program's name; quoted all the same.
    { "exe by a relative name", "My Tools\\app.exe", "open", "", ok, "", "\"My Tools\\app.exe\" " },
    { "%1 bare", "C:\\notes.txt", "open", "", ok, "SOFTWARE\\CLASSES\\.txt", "notepad.exe C:\\notes.txt " },
    { "%1 quoted, blank in name", "C:\\My Docs\\letter.doc", "open", "/p", ok, "SOFTWARE\\CLASSES\\.doc",
      "\"C:\\Program Files\\Writer\\writer.exe\" \"C:\\My Docs\\letter.doc\" /p" },
    { "other verb", "C:\\notes.txt", "print", "", ok, "SOFTWARE\\CLASSES\\.txt", "notepad.exe /p C:\\notes.txt " },
    { "no %1: file glued in front", "C:\\a.pic", "open", "x", ok, "SOFTWARE\\CLASSES\\.pic", "C:\\a.picviewer.exe x" },
    { "glued command that does not start", "C:\\a.pic", "open", "x", fails, "SOFTWARE\\CLASSES\\.pic",
      "C:\\a.picviewer.exe x" },
    { "every %1 filled, further arguments dropped", "C:\\a.two", "open", "y", ok, "SOFTWARE\\CLASSES\\.two",
      "cmp.exe C:\\a.two C:\\a.two  end y" },
    { "expandable Command expanded", "C:\\p.bmp", "open", "", ok, "SOFTWARE\\CLASSES\\.bmp",
      "C:\\WINDOWS\\paint.exe \"C:\\p.bmp\" " },
    { "%L filled, expandable", "C:\\Music\\s\xc3\xa4nger \xe9\x9f\xb3.mp3", "open", "", ok, "SOFTWARE\\CLASSES\\.mp3",
      "\"C:\\Program Files\\Windows Media Player\\wmplayer.exe\" /prefetch:6 /Open "
      "\"C:\\Music\\s\xc3\xa4nger \xe9\x9f\xb3.mp3\" " },
    { "Command without value: document as program", "C:\\x.nocmd", "open", "p", fails, "SOFTWARE\\CLASSES\\.nocmd",
      "C:\\x.nocmd p" },
    { "binary Command without data reads empty", "C:\\x.bin0", "open", "", fails, "SOFTWARE\\CLASSES\\.bin0",
      "C:\\x.bin0 " },
    { "expandable extension value", "C:\\x.exp", "open", "p", ok, "SOFTWARE\\CLASSES\\.exp", "" },
    { "extension without value", "C:\\x.novalue", "open", "", ok, "SOFTWARE\\CLASSES\\.novalue", "" },
    { "unknown extension", "C:\\x.zzz", "open", "", ok, "SOFTWARE\\CLASSES\\.zzz", "" },
    { "class without the verb", "C:\\x.nover", "open", "", ok, "SOFTWARE\\CLASSES\\.nover", "" },
    { "verb without Command key", "C:\\x.nocmdkey", "open", "", ok, "SOFTWARE\\CLASSES\\.nocmdkey", "" },
    { "address ending .com runs as program", "http://www.example.com", "open", "", fails, "",
      "\"http://www.example.com\" " },
    { "web address: its server's ending is no class", "https://beat.example", "open", "", ok,
      "SOFTWARE\\CLASSES\\.example", "" },
    { "mailto: extension after the last dot", "mailto:x@example.de", "open", "", ok, "SOFTWARE\\CLASSES\\.de", "" },
    { "address with a path", "http://example.org/a.html", "open", "", ok, "SOFTWARE\\CLASSES\\.html",
      "browser.exe http://example.org/a.html " },
    { "slash is no delimiter", "http://example.org/a.b/page", "open", "", ok, "SOFTWARE\\CLASSES\\.b/page", "" },
    { "no dot after the last colon", "http://example", "open", "", ok, "SOFTWARE\\CLASSES\\", "" },
    { "dot only before the last backslash", "C:\\dir.v2\\readme", "open", "", ok, "SOFTWARE\\CLASSES\\", "" },
};

using Association = testing::TestWithParam<AssociationRow>;

// Each row damages one point of the chain from ".err" to "errfile" to its Command value, and names
// the message the caller must see.
struct RegistryErrorRow
{
    const char* name;
    // The data is the same four bytes for each type, so in the first two rows the type alone
    // causes the error.
    std::uint32_t commandType;
    std::string failingKey; // empty: every read works
    std::string message;
};

// The messages are compared in full, so a change of wording in the registry code has to be
// repeated here. Objects at namespace scope are initialized from top to bottom within a file, so
// both strings must stay above the table that copies them.
const std::string invalidType = "Ungültiger Datentyp für ''";
const std::string getDataFailed = "Konnte Daten für '' nicht holen";

const RegistryErrorRow registryErrorRows[] = {
    { "binary Command", RegTypeBinary, "", invalidType },
    { "dword Command", RegTypeDword, "", invalidType },
    { "Command read fails", RegTypeString, "SOFTWARE\\Classes\\errfile\\Shell\\open\\Command", getDataFailed },
    { "class name read fails", RegTypeString, "SOFTWARE\\Classes\\.err", getDataFailed },
};

using RegistryError = testing::TestWithParam<RegistryErrorRow>;

// Every row opens the same .mp3 file, for which the machine has a working command. The key below
// HKEY_CURRENT_USER is therefore the only thing that can change the route.
struct UserChoiceRow
{
    const char* name;
    std::string userKey; // below HKEY_CURRENT_USER; empty for none
    // Read only when userKey is not empty. Without a class name the key is created bare, which is
    // enough for UserChoice but not for the other keys tried that way.
    bool withClassName; // the key's default value names a class
    bool byTheShell; // else the machine's command starts the player
};

// Ends in a backslash so that a row can append the extension and the subkey directly.
const std::string userChoiceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

// Where the user chose a program for a type, the shell opens the file, as it does for a double click; the
// machine's command (here the media player's) would start another program.
const UserChoiceRow userChoiceRows[] = {
    { "no choice of the user's", "", false, false },
    { "the shell's per-user choice", userChoiceKey + ".mp3\\UserChoice", false, true },
    { "a per-user choice for another type", userChoiceKey + ".wav\\UserChoice", false, false },
    { "the user's list of programs alone", userChoiceKey + ".mp3\\OpenWithProgids", false, false },
    { "a type registered for the user", "Software\\Classes\\.mp3", true, true },
    { "a type key of the user's without a class", "Software\\Classes\\.mp3\\OpenWithProgids", false, false },
    { "the user's own version of the class", "Software\\Classes\\WMP11.AssocFile.MP3\\shell\\open\\command", true,
      true },
};

using UserChoice = testing::TestWithParam<UserChoiceRow>;

// Pairs the directory passed to ExecFile with the one that must reach the shell. The current
// directory stands in only where the given one is empty.
struct DefaultDirectoryRow
{
    const char* name;
    std::string defaultDir;
    std::string currentDir;
    // False means that the current directory must not be asked for at all, as when the caller
    // names a directory.
    bool queried;
    // Empty where the current directory is too long: it is dropped as a whole, never cut to a
    // shorter path that might name another folder.
    std::string usedDir;
};

const std::string longest = "C:\\" + std::string(253, 'd'); // 256 characters and the terminator fill the room

// 256 characters of two bytes each, the drive's three included.
std::string umlautDir()
{
    // The drive part is 3 characters of one byte and the loop adds 253 of two bytes, so the path
    // has 256 characters but 509 bytes. Code that measured bytes against the limit of 256 would
    // wrongly drop it.
    std::string dir = "C:\\";
    for (int i = 0; i < 253; ++i) {
        dir += "\xc3\xbc";
    }
    return dir;
}

// The limit is tried from both sides: 256 characters are used, 257 give an empty directory. The
// table copies longest and calls umlautDir while it is initialized, so both have to be defined
// above it.
const DefaultDirectoryRow defaultDirectoryRows[] = {
    { "empty: current dir", "", "C:\\WORK", true, "C:\\WORK" },
    { "empty: 256-char current dir", "", longest, true, longest },
    { "empty: 257-char current dir unused", "", longest + 'e', true, "" },
    { "empty: 300-char current dir unused", "", std::string(300, 'x'), true, "" },
    // Characters, not bytes: 256 of two bytes each still fit.
    { "empty: 256 characters of 2 bytes used", "", umlautDir(), true, umlautDir() },
    { "empty: 257 characters of 2 bytes unused", "", umlautDir() + "\xc3\xbc", true, "" },
    { "given root unchanged", "c:\\", "C:\\WORK", false, "c:\\" },
};

using DefaultDirectory = testing::TestWithParam<DefaultDirectoryRow>;

// Success and failure share one row type because the request must be filled in the same way in
// both cases; only the returned handle differs.
struct ShellExRow
{
    const char* name;
    bool succeeds;
};

const ShellExRow shellExRows[] = {
    { "launch works", true },
    { "launch fails", false },
};

using ShellExRequest = testing::TestWithParam<ShellExRow>;

struct UnsupportedRow
{
    const char* name;
    // An empty optional makes the version query itself fail, which is a different case from a
    // query that works and reports an unknown id.
    std::optional<std::uint32_t> platformId;
};

const UnsupportedRow unsupportedRows[] = {
    { "platform id 3", 3 },
    { "version query fails", std::nullopt },
};

using UnsupportedPlatform = testing::TestWithParam<UnsupportedRow>;

struct PlatformRow
{
    const char* name;
    std::uint32_t platformId;
};

// Used by both LauncherError tests, so a row added here also runs the check for a NUL in the name
// and the check for a raised exception.
const PlatformRow platformRows[] = {
    { "Windows 95 family", PlatformWin32Windows },
    { "Win32s", PlatformWin32s },
    { "Windows NT", PlatformWin32NT },
};

using LauncherError = testing::TestWithParam<PlatformRow>;

} // namespace

// Checks the whole NT route in the order it is taken: registry lookup, process creation, then the
// shell if no process was started. Each row must end in exactly one of the two results, the
// process handle or the shell's handle.
TEST_P(Association, StartsOrHandsToTheShell)
{
    const AssociationRow& row = GetParam();
    FakeExecPlatform fake;
    addAssociations(fake);
    fake.platformId = PlatformWin32NT;
    fake.processSucceeds = row.processSucceeds;
    // These startup values differ from what the call asks for. Below, the flags 0x101 must be
    // handed on unchanged, while the show value must be the argument 7 and not the 1 set here.
    fake.startupFlags = 0x101;
    fake.startupShowWindow = 1;
    fake.setNextHandle(0x7000);

    // A directory is given, so the current one must not be queried; the empty
    // currentDirBufferSizes below depends on that.
    const TExecHandle result = ExecFile(fake, OwnerWindow, row.operation, row.fileName, row.params, "D:\\Work", 7);

    // Comparing the whole list proves two things at once: one query only, and made with the size
    // of the version structure.
    EXPECT_EQ(fake.versionQueries, std::vector<std::uint32_t> { VersionInfoSize });
    EXPECT_TRUE(fake.currentDirBufferSizes.empty());
    EXPECT_TRUE(fake.shellCalls.empty());
    std::vector<FakeExecPlatform::RegOpen> machineOpens;
    for (const auto& open : fake.regOpens) {
        // The user's keys are looked at as well, but firstKey speaks of the machine's. With 0 as
        // the start position, rfind matches only at the beginning, so this is a test for the
        // prefix.
        if (open.path.rfind("HKCU\\", 0) != 0) {
            machineOpens.push_back(open);
        }
    }
    if (row.firstKey.empty()) {
        // For a program the full list is checked, not just the machine's part: the user's keys
        // must not be consulted either.
        EXPECT_TRUE(fake.regOpens.empty());
    } else {
        // An assertion that stops the test, since calling front() on an empty vector is undefined.
        ASSERT_FALSE(machineOpens.empty());
        EXPECT_EQ(machineOpens.front().subKey, row.firstKey);
    }
    expectReadOnlyOpens(fake);
    // Holds on every route, also where the lookup gives up halfway: each key opened has been
    // closed again.
    EXPECT_EQ(fake.openKeyCount(), 0);

    bool started = false;
    if (row.commandLine.empty()) {
        EXPECT_TRUE(fake.processCalls.empty());
    } else {
        ASSERT_EQ(fake.processCalls.size(), 1u);
        const auto& call = fake.processCalls.front();
        // The trailing blank in many rows is intended: command and parameters are joined with a
        // blank even when there are no parameters.
        EXPECT_EQ(call.commandLine, row.commandLine);
        EXPECT_EQ(call.applicationName, row.applicationName);
        EXPECT_EQ(call.dir, "D:\\Work");
        EXPECT_EQ(call.showWindow, 7u);
        EXPECT_EQ(call.startupFlags, 0x101u);
        EXPECT_EQ(call.creationFlags, NormalPriorityClass);
        EXPECT_FALSE(call.inheritHandles);
        started = call.succeeded;
        if (started) {
            EXPECT_EQ(result, call.handles.process);
            // Process creation yields two handles. ExecFile closes the thread's and leaves the
            // process handle open, since the caller owns it and has to close it.
            EXPECT_EQ(fake.closedHandles, std::vector<TExecHandle> { call.handles.thread });
            EXPECT_TRUE(fake.isHandleOpen(result));
        }
    }
    // Nothing may be closed when no process started, since there were no handles to close, and the
    // shell's handle belongs to the caller.
    EXPECT_EQ(fake.closedHandles.size(), started ? 1u : 0u);

    // Where nothing started, the shell opens the same name (an address by its scheme, a document by the
    // program the user chose) and its handle is the result.
    if (started) {
        EXPECT_TRUE(fake.shellExRequests.empty());
        return;
    }
    // Reached both by rows that create no process and by rows whose process fails. Exactly one
    // request is allowed, so a failed start must not lead to repeated launches.
    ASSERT_EQ(fake.shellExRequests.size(), 1u);
    const auto& request = fake.shellExRequests.front();
    EXPECT_EQ(request.cbSize, ShellExecuteRequestSize);
    EXPECT_EQ(request.mask, ShellExecuteMaskNoCloseProcess);
    EXPECT_EQ(request.wnd, OwnerWindow);
    EXPECT_EQ(request.verb, row.operation);
    // The shell gets the plain name and separate parameters, not the command line tried before.
    // For "C:\x.nocmd" with "p", the failed command line was "C:\x.nocmd p", but the file here is
    // "C:\x.nocmd".
    EXPECT_EQ(request.file, row.fileName);
    EXPECT_EQ(request.params, row.params);
    EXPECT_EQ(request.dir, "D:\\Work");
    EXPECT_EQ(request.show, 7);
    ASSERT_FALSE(fake.launchedHandles.empty());
    EXPECT_EQ(fake.launchedHandles.back(), result);
    EXPECT_TRUE(fake.isHandleOpen(result));
}

// Turns each row of the table into a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(Launcher, Association, testing::ValuesIn(associationRows), RowName());

TEST_P(UserChoice, SendsTheFileToTheShell)
{
    const UserChoiceRow& row = GetParam();
    FakeExecPlatform fake;
    addAssociations(fake);
    fake.platformId = PlatformWin32NT;
    if (!row.userKey.empty()) {
        if (row.withClassName) {
            // No class of this name is registered anywhere in the fake. The route must change
            // because the user has an entry, not because its command can be resolved.
            fake.setStringKey("HKCU\\" + row.userKey, "Player.Chosen");
        } else {
            fake.setKey("HKCU\\" + row.userKey);
        }
    }

    const TExecHandle result = ExecFile(fake, OwnerWindow, "open", "C:\\Music\\song.mp3", "", "c:\\", 5);

    // Both routes return a handle on success, so the counts below are what tells them apart.
    EXPECT_NE(result, 0u);
    // Together with the next check this demands one launch by one route. A file started by the
    // process and by the shell as well would open twice.
    EXPECT_EQ(fake.processCalls.size(), row.byTheShell ? 0u : 1u);
    ASSERT_EQ(fake.shellExRequests.size(), row.byTheShell ? 1u : 0u);
    if (row.byTheShell) {
        EXPECT_EQ(fake.shellExRequests.front().file, "C:\\Music\\song.mp3");
    }
    expectReadOnlyOpens(fake);
    EXPECT_EQ(fake.openKeyCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Launcher, UserChoice, testing::ValuesIn(userChoiceRows), RowName());

// A NUL ends the name on every road, which would then open another file than the one named: refused on
// every platform family, and said why.
TEST_P(LauncherError, NameWithANulIsRefusedAndReported)
{
    FakeExecPlatform fake;
    addAssociations(fake);
    fake.platformId = GetParam().platformId;
    std::vector<std::string> told;
    // The listener has to be installed before the call, as the refusal is reported through it
    // while ExecFile runs; the return value 0 alone gives no reason.
    fake.setFailureListener([&](const std::string& message) { told.push_back(message); });
    // The length is given because a constructor taking only the pointer would stop at the NUL. It
    // counts 11 characters of path, the NUL and 7 characters after it, which makes 19.
    const std::string name("C:\\wake.exe\0 up.txt", 19);

    EXPECT_EQ(ExecFile(fake, OwnerWindow, "open", name, "", "c:\\", 5), 0u);
    EXPECT_TRUE(fake.shellExRequests.empty());
    EXPECT_TRUE(fake.shellCalls.empty());
    EXPECT_TRUE(fake.processCalls.empty());
    EXPECT_TRUE(fake.regOpens.empty());
    // The quoted name ends where the NUL stood, and comparing the whole vector also demands that
    // the failure is told once only.
    EXPECT_EQ(
        told,
        std::vector<std::string> { "Could not open \"C:\\wake.exe\": a file name cannot hold the character NUL." });
}

// An expandable command that can't be expanded starts nothing by itself; nor does the shell get an empty
// name, with which it would open a folder window.
TEST(Launcher, ExpansionFailureAndEmptyName)
{
    FakeExecPlatform fake;
    addAssociations(fake);
    fake.platformId = PlatformWin32NT;
    // Without an environment the fake cannot expand anything, so the .bmp command fails at that
    // step.
    fake.environment.reset();
    EXPECT_NE(ExecFile(fake, OwnerWindow, "open", "C:\\p.bmp", "", "c:\\", 5), 0u);
    // The recorded text still contains %1, so expansion comes before the file name is filled in. A
    // name that itself contains something like %TEMP% is thus not expanded.
    EXPECT_EQ(fake.expansions, std::vector<std::string> { "%SystemRoot%\\paint.exe \"%1\"" });
    EXPECT_TRUE(fake.processCalls.empty());
    EXPECT_EQ(fake.shellExRequests.size(), 1u);

    EXPECT_EQ(ExecFile(fake, OwnerWindow, "open", "", "", "c:\\", 5), 0u);
    EXPECT_TRUE(fake.processCalls.empty());
    // Still 1 from the first launch, as the same fake is used: the empty name has added no
    // request.
    EXPECT_EQ(fake.shellExRequests.size(), 1u);
    EXPECT_EQ(fake.openKeyCount(), 0);
}

TEST_P(RegistryError, RaisesWithNoKeyLeftOpen)
{
    const RegistryErrorRow& row = GetParam();
    FakeExecPlatform fake;
    fake.platformId = PlatformWin32NT;
    fake.setStringKey("SOFTWARE\\Classes\\.err", "errfile");
    // The standard associations are left out, so the only path through the registry is the one the
    // row damages.
    fake.setKey("SOFTWARE\\Classes\\errfile\\Shell\\open\\Command",
                FakeExecPlatform::RegValue { row.commandType, std::string("\x01\x02\x03\x04", 4) });
    if (!row.failingKey.empty()) {
        // The failure strikes between asking for the size and fetching the data, when the key is
        // already open. That is the moment at which a key could be left open.
        fake.failReadAfterSizeQuery(row.failingKey);
    }

    try {
        ExecFile(fake, OwnerWindow, "open", "C:\\x.err", "", "C:\\", 1);
        // Reached only if ExecFile returns normally. Without this line a launch that swallowed the
        // error would pass.
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message, row.message);
    }
    EXPECT_EQ(fake.openKeyCount(), 0);
    EXPECT_TRUE(fake.processCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(Launcher, RegistryError, testing::ValuesIn(registryErrorRows), RowName());

TEST_P(DefaultDirectory, IsTheCurrentOneWhereItFits)
{
    const DefaultDirectoryRow& row = GetParam();
    FakeExecPlatform fake;
    fake.currentDir = row.currentDir;
    // The fake has no associations and its platform id is left as it is, because only the
    // directory in the request matters here.
    ExecFile(fake, OwnerWindow, "open", "readme.txt", "", row.defaultDir, 1);

    // The size is in characters: 256 for the path and 1 for the terminator. When a directory is
    // given, the list must be empty.
    EXPECT_EQ(fake.currentDirBufferSizes,
              row.queried ? std::vector<std::uint32_t> { 257 } : std::vector<std::uint32_t> {});
    ASSERT_EQ(fake.shellExRequests.size(), 1u);
    EXPECT_EQ(fake.shellExRequests.front().dir, row.usedDir);
}

INSTANTIATE_TEST_SUITE_P(Launcher, DefaultDirectory, testing::ValuesIn(defaultDirectoryRows), RowName());

TEST_P(ShellExRequest, FilledAsTheSystemWantsIt)
{
    const bool succeeds = GetParam().succeeds;
    FakeExecPlatform fake;
    fake.platformId = PlatformWin32Windows;
    fake.shellExSucceeds = succeeds;
    fake.setNextHandle(0x7000);
    // The file name has blanks, yet the request must carry it without quotes, because it travels
    // in a field of its own and not in a command line.
    const TExecHandle result = ExecFile(fake, OwnerWindow, "open", "C:\\My Docs\\a b.txt", "", "C:\\Docs", 3);

    ASSERT_EQ(fake.shellExRequests.size(), 1u);
    const auto& request = fake.shellExRequests.front();
    // Written as numbers, not as the constants used in the Association test, so that a wrong value
    // in a constant is noticed here.
    EXPECT_EQ(request.cbSize, 60u);
    EXPECT_EQ(request.mask, 0x40u);
    EXPECT_EQ(request.wnd, OwnerWindow);
    EXPECT_EQ(request.verb, "open");
    EXPECT_EQ(request.file, "C:\\My Docs\\a b.txt");
    EXPECT_EQ(request.params, "");
    EXPECT_EQ(request.dir, "C:\\Docs");
    EXPECT_EQ(request.show, 3);
    // On this platform the shell finds the program itself, so neither the registry nor process
    // creation may be touched.
    EXPECT_TRUE(fake.regOpens.empty());
    EXPECT_TRUE(fake.processCalls.empty());

    if (succeeds) {
        EXPECT_EQ(result, 0x7000u);
        EXPECT_EQ(fake.launchedHandles, std::vector<TExecHandle> { result });
        // The caller ends its ownership this way: the handle is closed exactly once and is no
        // longer open afterwards.
        CloseExecHandle(fake, result);
        EXPECT_EQ(fake.closedHandles, std::vector<TExecHandle> { result });
        EXPECT_FALSE(fake.isHandleOpen(result));
    } else {
        EXPECT_EQ(result, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Launcher, ShellExRequest, testing::ValuesIn(shellExRows), RowName());

TEST(Launcher, Win32sCutsStringsAndReturnsNoHandle)
{
    FakeExecPlatform fake;
    fake.platformId = PlatformWin32s;
    fake.shellSucceeds = true;
    // The three strings lie around the limit of 255 characters: the file has 300 and is cut, the
    // parameters have exactly 255 and stay whole, the directory has 256 and loses one.
    const std::string file = "C:\\" + std::string(297, 'f');
    const std::string params(255, 'p');
    const std::string dir = "C:\\" + std::string(253, 'd');

    const TExecHandle result = ExecFile(fake, OwnerWindow, "print", file, params, dir, 2);

    // The instance value of a successful plain launch is no handle.
    EXPECT_EQ(result, 0u);
    ASSERT_EQ(fake.shellCalls.size(), 1u);
    const auto& call = fake.shellCalls.front();
    EXPECT_EQ(call.wnd, OwnerWindow);
    EXPECT_EQ(call.operation, "print");
    EXPECT_EQ(call.file, file.substr(0, 255));
    EXPECT_EQ(call.params, params);
    EXPECT_EQ(call.dir, dir.substr(0, 255));
    EXPECT_EQ(call.show, 2);
    EXPECT_TRUE(fake.shellExRequests.empty());
    EXPECT_TRUE(fake.processCalls.empty());

    // Characters, not bytes: a letter of two bytes is never cut in two.
    std::string umlauts;
    for (int i = 0; i < 300; ++i) {
        umlauts += "\u00fc";
    }
    ExecFile(fake, OwnerWindow, "open", "C:\\" + umlauts, "", "c:\\", 5);
    ASSERT_EQ(fake.shellCalls.size(), 2u);
    // The drive's 3 characters leave room for 252 letters, which are 504 bytes. A cut at 255 bytes
    // would keep only 126 of them.
    EXPECT_EQ(fake.shellCalls.back().file, "C:\\" + umlauts.substr(0, 2 * 252));
}

TEST_P(UnsupportedPlatform, LaunchesNothing)
{
    FakeExecPlatform fake;
    addAssociations(fake);
    fake.platformId = GetParam().platformId;

    // A program is used because NT would start it without the registry, which makes it the easiest
    // launch to let through by mistake.
    EXPECT_EQ(ExecFile(fake, OwnerWindow, "open", "C:\\Tools\\app.exe", "", "C:\\", 1), 0u);
    EXPECT_EQ(fake.versionQueries, std::vector<std::uint32_t> { VersionInfoSize });
    EXPECT_TRUE(fake.shellExRequests.empty());
    EXPECT_TRUE(fake.shellCalls.empty());
    EXPECT_TRUE(fake.regOpens.empty());
    EXPECT_TRUE(fake.processCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(Launcher, UnsupportedPlatform, testing::ValuesIn(unsupportedRows), RowName());

// What a launch raises reaches the caller as it was raised (the window tests rely on it), with no key left open.
TEST_P(LauncherError, ReachesTheCaller)
{
    FakeExecPlatform fake;
    addAssociations(fake);
    fake.platformId = GetParam().platformId;
    fake.raiseOnNextLaunch("Zugriff verweigert");

    try {
        // The empty directory adds the query for the current one to the route before the exception
        // is raised.
        ExecFile(fake, OwnerWindow, "open", "C:\\notes.txt", "", "", 1);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message, "Zugriff verweigert");
        // Registry errors have a type of their own. The cast proves that the exception was not
        // turned into one on its way out.
        EXPECT_EQ(dynamic_cast<const ERegistryException*>(&error), nullptr);
    }
    EXPECT_EQ(fake.openKeyCount(), 0);
    // Only the next launch raises.
    fake.platformId = PlatformWin32Windows;
    // The platform is switched first because a successful Win32s launch also returns 0, so this
    // comparison could not tell success from failure there.
    EXPECT_NE(ExecFile(fake, OwnerWindow, "open", "C:\\notes.txt", "", "", 1), 0u);
}

// One instantiation serves both LauncherError tests, which gives six runs for the three platforms.
INSTANTIATE_TEST_SUITE_P(Launcher, LauncherError, testing::ValuesIn(platformRows), RowName());
