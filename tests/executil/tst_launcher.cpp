// SPDX-License-Identifier: MIT
// The launch strategies against the recording platform.
#include "execplatform.h"
#include "executil.h"
#include "fakeexecplatform.h"
#include "registry.h"

#include <QtTest>

namespace {

// The data tables hold QByteArray while the launcher calls and the fake's records use std::string.
// This pair copies bytes as they are, so UTF-8 names pass through unchanged.
std::string str(const QByteArray& bytes)
{
    return bytes.toStdString();
}

// The way back, needed where a recorded string is compared with a table column: QCOMPARE wants the
// same type on both sides.
QByteArray bytes(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

// No window exists behind this value. The tests only check that it arrives unchanged in the
// recorded request.
constexpr TWnd OwnerWindow = 0x1234;

// A machine-wide registry with the associations the table below relies on.
void addAssociations(FakeExecPlatform& fake)
{
    // A lookup takes two steps: the value of the extension's key names a class, and the class's
    // Shell\verb\Command key holds the command line. The keys are stored under "Classes" but
    // expected as "CLASSES" in association_data(), so the fake has to find them whatever the case.
    fake.setStringKey("SOFTWARE\\Classes\\.txt", "txtfile");
    fake.setStringKey("SOFTWARE\\Classes\\txtfile\\Shell\\open\\Command", "notepad.exe %1");
    fake.setStringKey("SOFTWARE\\Classes\\txtfile\\Shell\\print\\Command", "notepad.exe /p %1");
    fake.setStringKey("SOFTWARE\\Classes\\.doc", "docfile");
    // Both the program and the placeholder carry their own quotes, which keeps a path or a file
    // name with blanks in one argument.
    fake.setStringKey("SOFTWARE\\Classes\\docfile\\Shell\\open\\Command",
                      "\"C:\\Program Files\\Writer\\writer.exe\" \"%1\"");
    fake.setStringKey("SOFTWARE\\Classes\\.pic", "picfile");
    fake.setStringKey("SOFTWARE\\Classes\\picfile\\Shell\\open\\Command", "viewer.exe");
    fake.setStringKey("SOFTWARE\\Classes\\.two", "twofile");
    fake.setStringKey("SOFTWARE\\Classes\\twofile\\Shell\\open\\Command", "cmp.exe %1 %1 %2%* end");
    fake.setStringKey("SOFTWARE\\Classes\\.bmp", "bmpfile");
    fake.setKey("SOFTWARE\\Classes\\bmpfile\\Shell\\open\\Command",
                FakeExecPlatform::RegValue { RegTypeExpandString, "%SystemRoot%\\paint.exe \"%1\"" });
    fake.setStringKey("SOFTWARE\\Classes\\.nocmd", "nocmdfile");
    // The key exists but has no value, unlike .nocmdkey below, where the key itself is absent. The
    // first still leads to an attempt to start a process, the second does not.
    fake.setKey("SOFTWARE\\Classes\\nocmdfile\\Shell\\open\\Command");
    fake.setStringKey("SOFTWARE\\Classes\\.bin0", "bin0file");
    // Binary data of length zero reads as an empty command. Binary data with content raises an
    // error instead, see registryErrors().
    fake.setKey("SOFTWARE\\Classes\\bin0file\\Shell\\open\\Command", FakeExecPlatform::RegValue { RegTypeBinary, "" });
    // The class behind an expandable extension value exists and would work.
    fake.setKey("SOFTWARE\\Classes\\.exp", FakeExecPlatform::RegValue { RegTypeExpandString, "txtfile" });
    fake.setKey("SOFTWARE\\Classes\\.novalue");
    fake.setStringKey("SOFTWARE\\Classes\\.nover", "noverfile");
    // Only print is registered, so a request to open finds the class but no command for it.
    fake.setStringKey("SOFTWARE\\Classes\\noverfile\\Shell\\print\\Command", "printer.exe %1");
    fake.setStringKey("SOFTWARE\\Classes\\.nocmdkey", "nocmdkeyfile");
    fake.setKey("SOFTWARE\\Classes\\nocmdkeyfile\\Shell\\open");
    // As Windows ships its media player's classes: expandable, the file as "%L".
    fake.setStringKey("SOFTWARE\\Classes\\.mp3", "WMP11.AssocFile.MP3");
    fake.setKey(
        "SOFTWARE\\Classes\\WMP11.AssocFile.MP3\\Shell\\open\\Command",
        FakeExecPlatform::RegValue {
            RegTypeExpandString, "\"%ProgramFiles%\\Windows Media Player\\wmplayer.exe\" /prefetch:6 /Open \"%L\"" });
    fake.setStringKey("SOFTWARE\\Classes\\.html", "htmlfile");
    fake.setStringKey("SOFTWARE\\Classes\\htmlfile\\Shell\\open\\Command", "browser.exe %1");
}

// Opening "SOFTWARE\CLASSES\<class>" would need rights an ordinary account does not have.
void verifyReadOnlyOpens(const FakeExecPlatform& fake)
{
    // A failing QCOMPARE in a helper returns from the helper only; the calling test is marked as
    // failed but runs on.
    for (const auto& open : fake.regOpens) {
        QCOMPARE(open.access & ~RegKeyRead, 0u);
        // Needed beside the check above, which an access mask of zero would also pass.
        QVERIFY(open.access & RegKeyQueryValue);
    }
}

} // namespace

// Each test hands ExecFile a fresh FakeExecPlatform and then reads what it recorded. The
// platformId selects the strategy: Windows NT looks up the registry, starts a process and falls
// back on the extended shell call; the Windows 95 family goes straight to that call; Win32s uses
// the plain shell call; with another or an unknown platform nothing is launched. Qt Test runs a
// slot ending in _data first and then the test of the same name once per row.
class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void association_data();
    void association();
    void expansionFailureAndEmptyName();
    void registryErrors_data();
    void registryErrors();
    void defaultDirectory_data();
    void defaultDirectory();
    void shellExRequest_data();
    void shellExRequest();
    void win32sCutsStringsAndReturnsNoHandle();
    void unsupportedPlatform_data();
    void unsupportedPlatform();
    void launcherErrorsPropagate_data();
    void launcherErrorsPropagate();
};

void TestLauncher::association_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("operation");
    QTest::addColumn<QByteArray>("params");
    QTest::addColumn<bool>("processSucceeds");
    QTest::addColumn<QByteArray>("firstKey"); // first key opened; empty when the registry is not consulted
    QTest::addColumn<QByteArray>("commandLine"); // empty when no process is created

    // Where no process starts, the shell is asked to open the same name: see association().
    const bool ok = true;
    // A refused process is still recorded, so a row with this value expects its command line and,
    // after it, the request to the shell.
    const bool fails = false;
    const QByteArray none;
    // The command line is the program, a blank and the parameters. The blank stays when there are
    // no parameters, hence the one at the end of this and other rows.
    QTest::newRow("exe, no params") << QByteArray("C:\\Tools\\app.exe") << QByteArray("open") << QByteArray() << ok
                                    << none << QByteArray("C:\\Tools\\app.exe ");
    // The ending is recognised in capitals too. A program needs no association, so the registry
    // stays unopened and the unknown verb has no effect.
    QTest::newRow("EXE, params, verb ignored")
        << QByteArray("C:\\TOOLS\\APP.EXE") << QByteArray("nosuchverb") << QByteArray("-x \"y z\"") << ok << none
        << QByteArray("C:\\TOOLS\\APP.EXE -x \"y z\"");
    QTest::newRow("exe that does not start") << QByteArray("C:\\Tools\\gone.exe") << QByteArray("open") << QByteArray()
                                             << fails << none << QByteArray("C:\\Tools\\gone.exe ");
    QTest::newRow("Com, mixed case") << QByteArray("c:\\dos\\edit.Com") << QByteArray("open") << QByteArray("a.txt")
                                     << ok << none << QByteArray("c:\\dos\\edit.Com a.txt");
    // "notepad.exe %1" becomes "notepad.exe C:\notes.txt", then the blank and the empty parameters
    // follow. No quotes are added around the name.
    QTest::newRow("%1 bare") << QByteArray("C:\\notes.txt") << QByteArray("open") << QByteArray() << ok
                             << QByteArray("SOFTWARE\\CLASSES\\.txt") << QByteArray("notepad.exe C:\\notes.txt ");
    QTest::newRow("%1 quoted, blank in name")
        << QByteArray("C:\\My Docs\\letter.doc") << QByteArray("open") << QByteArray("/p") << ok
        << QByteArray("SOFTWARE\\CLASSES\\.doc")
        << QByteArray("\"C:\\Program Files\\Writer\\writer.exe\" \"C:\\My Docs\\letter.doc\" /p");
    // The same class as above, but the verb selects the Shell\print branch and with it the /p
    // command.
    QTest::newRow("other verb") << QByteArray("C:\\notes.txt") << QByteArray("print") << QByteArray() << ok
                                << QByteArray("SOFTWARE\\CLASSES\\.txt") << QByteArray("notepad.exe /p C:\\notes.txt ");
    QTest::newRow("no %1: file glued in front")
        << QByteArray("C:\\a.pic") << QByteArray("open") << QByteArray("x") << ok
        << QByteArray("SOFTWARE\\CLASSES\\.pic") << QByteArray("C:\\a.picviewer.exe x");
    QTest::newRow("glued command that does not start")
        << QByteArray("C:\\a.pic") << QByteArray("open") << QByteArray("x") << fails
        << QByteArray("SOFTWARE\\CLASSES\\.pic") << QByteArray("C:\\a.picviewer.exe x");
    // The command is "cmp.exe %1 %1 %2%* end". Both %1 become the file, while %2 and %* become
    // nothing, which leaves two blanks before "end"; "y" then comes last, as parameters do.
    QTest::newRow("every %1 filled, further arguments dropped")
        << QByteArray("C:\\a.two") << QByteArray("open") << QByteArray("y") << ok
        << QByteArray("SOFTWARE\\CLASSES\\.two") << QByteArray("cmp.exe C:\\a.two C:\\a.two  end y");
    // %SystemRoot% is replaced from the fake's environment, and %1 has to come through that
    // expansion intact to be filled with the file.
    QTest::newRow("expandable Command expanded")
        << QByteArray("C:\\p.bmp") << QByteArray("open") << QByteArray() << ok << QByteArray("SOFTWARE\\CLASSES\\.bmp")
        << QByteArray("C:\\WINDOWS\\paint.exe \"C:\\p.bmp\" ");
    // The name mixes a blank with characters of two and three bytes in UTF-8, so the row also
    // shows that filling the placeholder does not split or convert them.
    QTest::newRow("%L filled, expandable")
        << QByteArray("C:\\Music\\s\xc3\xa4nger \xe9\x9f\xb3.mp3") << QByteArray("open") << QByteArray() << ok
        << QByteArray("SOFTWARE\\CLASSES\\.mp3")
        << QByteArray("\"C:\\Program Files\\Windows Media Player\\wmplayer.exe\" /prefetch:6 /Open "
                      "\"C:\\Music\\s\xc3\xa4nger \xe9\x9f\xb3.mp3\" ");
    // An empty command leaves just the file name, so the command line is the name, a blank and
    // "p". The process is refused here, and the shell then gets the name and "p" separately.
    QTest::newRow("Command without value: document as program")
        << QByteArray("C:\\x.nocmd") << QByteArray("open") << QByteArray("p") << fails
        << QByteArray("SOFTWARE\\CLASSES\\.nocmd") << QByteArray("C:\\x.nocmd p");
    QTest::newRow("binary Command without data reads empty")
        << QByteArray("C:\\x.bin0") << QByteArray("open") << QByteArray() << fails
        << QByteArray("SOFTWARE\\CLASSES\\.bin0") << QByteArray("C:\\x.bin0 ");
    // A class name is taken from a plain string value only. Were this one followed, txtfile would
    // supply a notepad command and a process would be recorded.
    QTest::newRow("expandable extension value") << QByteArray("C:\\x.exp") << QByteArray("open") << QByteArray("p")
                                                << ok << QByteArray("SOFTWARE\\CLASSES\\.exp") << none;
    // In this row and the three after it no command is found, so no process is tried and the value
    // ok has no influence. They differ in where the lookup ends: no value, no extension key, no
    // verb, no Command key.
    QTest::newRow("extension without value") << QByteArray("C:\\x.novalue") << QByteArray("open") << QByteArray() << ok
                                             << QByteArray("SOFTWARE\\CLASSES\\.novalue") << none;
    QTest::newRow("unknown extension") << QByteArray("C:\\x.zzz") << QByteArray("open") << QByteArray() << ok
                                       << QByteArray("SOFTWARE\\CLASSES\\.zzz") << none;
    QTest::newRow("class without the verb") << QByteArray("C:\\x.nover") << QByteArray("open") << QByteArray() << ok
                                            << QByteArray("SOFTWARE\\CLASSES\\.nover") << none;
    QTest::newRow("verb without Command key") << QByteArray("C:\\x.nocmdkey") << QByteArray("open") << QByteArray()
                                              << ok << QByteArray("SOFTWARE\\CLASSES\\.nocmdkey") << none;
    // The ending .com makes this a program name, whatever stands before it. The process is refused
    // and the shell then opens the address.
    QTest::newRow("address ending .com runs as program")
        << QByteArray("http://www.example.com") << QByteArray("open") << QByteArray() << fails << none
        << QByteArray("http://www.example.com ");
    QTest::newRow("web address: its server's ending is no class")
        << QByteArray("https://beat.example") << QByteArray("open") << QByteArray() << ok
        << QByteArray("SOFTWARE\\CLASSES\\.example") << none;
    QTest::newRow("mailto: extension after the last dot")
        << QByteArray("mailto:x@example.de") << QByteArray("open") << QByteArray() << ok
        << QByteArray("SOFTWARE\\CLASSES\\.de") << none;
    // The ending .html leads to a registered class, so the address is filled in for %1 like a file
    // name and the shell is not asked.
    QTest::newRow("address with a path") << QByteArray("http://example.org/a.html") << QByteArray("open")
                                         << QByteArray() << ok << QByteArray("SOFTWARE\\CLASSES\\.html")
                                         << QByteArray("browser.exe http://example.org/a.html ");
    // The extension runs from the last dot to the end of the name. The slash does not end it, so
    // the key looked up is ".b/page".
    QTest::newRow("slash is no delimiter") << QByteArray("http://example.org/a.b/page") << QByteArray("open")
                                           << QByteArray() << ok << QByteArray("SOFTWARE\\CLASSES\\.b/page") << none;
    // The extension is empty, so the key opened is the bare prefix with its closing backslash. No
    // class comes of it and the shell opens the name.
    QTest::newRow("no dot after the last colon") << QByteArray("http://example") << QByteArray("open") << QByteArray()
                                                 << ok << QByteArray("SOFTWARE\\CLASSES\\") << none;
    // A backslash does end the search for the dot. Otherwise ".v2\readme" would be looked up as
    // the extension.
    QTest::newRow("dot only before the last backslash")
        << QByteArray("C:\\dir.v2\\readme") << QByteArray("open") << QByteArray() << ok
        << QByteArray("SOFTWARE\\CLASSES\\") << none;
}

void TestLauncher::association()
{
    QFETCH(QByteArray, fileName);
    QFETCH(QByteArray, operation);
    QFETCH(QByteArray, params);
    QFETCH(bool, processSucceeds);
    QFETCH(QByteArray, firstKey);
    QFETCH(QByteArray, commandLine);

    FakeExecPlatform fake;
    addAssociations(fake);
    fake.platformId = PlatformWin32NT;
    fake.processSucceeds = processSucceeds;
    // The start information the platform supplies. The flags are expected back as 0x101, while the
    // show value 1 has to give way to the 7 passed to ExecFile; two different numbers show which
    // one was used.
    fake.startupFlags = 0x101;
    fake.startupShowWindow = 1;
    fake.setNextHandle(0x7000);

    const TExecHandle result = ExecFile(fake, OwnerWindow, str(operation), str(fileName), str(params), "D:\\Work", 7);

    // The version is asked for once per launch, with the size of the structure filled in.
    QCOMPARE(fake.versionQueries, std::vector<std::uint32_t> { VersionInfoSize });
    // A directory was given, so the current one is not needed.
    QVERIFY(fake.currentDirBufferSizes.empty());
    QVERIFY(fake.shellCalls.empty());
    if (firstKey.isEmpty()) {
        QVERIFY(fake.regOpens.empty());
    } else {
        QVERIFY(!fake.regOpens.empty());
        // Only the first key opened is compared, as it shows which extension was cut from the
        // name. The later ones are checked for their access rights and for being closed.
        QCOMPARE(bytes(fake.regOpens.front().subKey), firstKey);
    }
    verifyReadOnlyOpens(fake);
    QCOMPARE(fake.openKeyCount(), 0);

    bool started = false;
    if (commandLine.isEmpty()) {
        QVERIFY(fake.processCalls.empty());
    } else {
        // One attempt per launch: a process that does not start is not tried again with another
        // command line.
        QCOMPARE(fake.processCalls.size(), std::size_t { 1 });
        const auto& call = fake.processCalls.front();
        QCOMPARE(bytes(call.commandLine), commandLine);
        QCOMPARE(call.dir, std::string("D:\\Work"));
        QCOMPARE(call.showWindow, std::uint16_t { 7 });
        QCOMPARE(call.startupFlags, 0x101u);
        QCOMPARE(call.creationFlags, NormalPriorityClass);
        QCOMPARE(call.inheritHandles, false);
        started = call.succeeded;
        if (started) {
            // A started process comes with two handles. The launcher closes the thread's and
            // returns the process's, still open, for the caller to close.
            QCOMPARE(result, call.handles.process);
            QCOMPARE(fake.closedHandles, std::vector<TExecHandle> { call.handles.thread });
            QVERIFY(fake.isHandleOpen(result));
        }
    }
    // A refused process leaves no handles behind, so nothing may be closed then.
    QVERIFY(fake.closedHandles.size() == (started ? 1u : 0u));

    // Where nothing started, the shell opens the same name (an address by its scheme, a document by the
    // program the user chose) and its handle is the result.
    if (started) {
        // Asking the shell as well would open the document a second time.
        QVERIFY(fake.shellExRequests.empty());
        return;
    }
    QCOMPARE(fake.shellExRequests.size(), std::size_t { 1 });
    const auto& request = fake.shellExRequests.front();
    QCOMPARE(request.cbSize, ShellExecuteRequestSize);
    // Without this flag the Windows shell hands back no process handle, and ExecFile would have
    // none to return.
    QCOMPARE(request.mask, ShellExecuteMaskNoCloseProcess);
    QCOMPARE(request.wnd, OwnerWindow);
    QCOMPARE(bytes(request.verb), operation);
    QCOMPARE(bytes(request.file), fileName);
    // The shell gets name and parameters apart, not the joined command line that was tried before.
    QCOMPARE(bytes(request.params), params);
    QCOMPARE(request.dir, std::string("D:\\Work"));
    QCOMPARE(request.show, 7);
    QCOMPARE(fake.launchedHandles.back(), result);
    QVERIFY(fake.isHandleOpen(result));
}

// An expandable command that can't be expanded starts nothing by itself; nor does the shell get an empty
// name, with which it would open a folder window.
void TestLauncher::expansionFailureAndEmptyName()
{
    FakeExecPlatform fake;
    addAssociations(fake);
    fake.platformId = PlatformWin32NT;
    // With no environment the fake's expansion fails, so the .bmp command is found but can't be
    // used.
    fake.environment.reset();
    QVERIFY(ExecFile(fake, OwnerWindow, "open", "C:\\p.bmp", "", "c:\\", 5) != 0);
    // The text handed over still contains %1: expansion comes before the file name is filled in,
    // so percent signs in a name are not taken for variables.
    QCOMPARE(fake.expansions, std::vector<std::string> { "%SystemRoot%\\paint.exe \"%1\"" });
    QVERIFY(fake.processCalls.empty());
    QCOMPARE(fake.shellExRequests.size(), std::size_t { 1 });

    QCOMPARE(ExecFile(fake, OwnerWindow, "open", "", "", "c:\\", 5), TExecHandle { 0 });
    QVERIFY(fake.processCalls.empty());
    // The same fake is used for both launches. The count is still 1, so the empty name added no
    // request.
    QCOMPARE(fake.shellExRequests.size(), std::size_t { 1 });
    QCOMPARE(fake.openKeyCount(), 0);
}

void TestLauncher::registryErrors_data()
{
    QTest::addColumn<uint>("commandType");
    QTest::addColumn<QByteArray>("failingKey");
    QTest::addColumn<QByteArray>("message");

    const QByteArray invalidType("Ungültiger Datentyp für ''");
    const QByteArray getDataFailed("Konnte Daten für '' nicht holen");
    // The type is judged before the content is used: binary and dword data are refused even though
    // they could be read.
    QTest::newRow("binary Command") << uint { RegTypeBinary } << QByteArray() << invalidType;
    QTest::newRow("dword Command") << uint { RegTypeDword } << QByteArray() << invalidType;
    // Here the type is right but the read fails after the size query has succeeded, so the error
    // comes from the second step.
    QTest::newRow("Command read fails") << uint { RegTypeString }
                                        << QByteArray("SOFTWARE\\Classes\\errfile\\Shell\\open\\Command")
                                        << getDataFailed;
    // The same failure one step earlier, at the extension's own key; the class's Command is never
    // reached.
    QTest::newRow("class name read fails")
        << uint { RegTypeString } << QByteArray("SOFTWARE\\Classes\\.err") << getDataFailed;
}

void TestLauncher::registryErrors()
{
    QFETCH(uint, commandType);
    QFETCH(QByteArray, failingKey);
    QFETCH(QByteArray, message);

    FakeExecPlatform fake;
    fake.platformId = PlatformWin32NT;
    fake.setStringKey("SOFTWARE\\Classes\\.err", "errfile");
    // Four bytes, which is also the size of a dword, so the rows for that type fail because of the
    // type and not the length.
    fake.setKey("SOFTWARE\\Classes\\errfile\\Shell\\open\\Command",
                FakeExecPlatform::RegValue { commandType, std::string("\x01\x02\x03\x04", 4) });
    if (!failingKey.isEmpty()) {
        fake.failReadAfterSizeQuery(str(failingKey));
    }

    // Shows that the catch block ran. Without it the test would pass if ExecFile returned
    // normally. An exception of another type is not caught here and fails the test.
    bool raised = false;
    try {
        ExecFile(fake, OwnerWindow, "open", "C:\\x.err", "", "C:\\", 1);
    } catch (const ERegistryException& error) {
        raised = true;
        QCOMPARE(bytes(error.Message), message);
    }
    QVERIFY(raised);
    // The keys have to be closed on the way out of an exception too.
    QCOMPARE(fake.openKeyCount(), 0);
    QVERIFY(fake.processCalls.empty());
}

void TestLauncher::defaultDirectory_data()
{
    QTest::addColumn<QByteArray>("defaultDir");
    QTest::addColumn<QByteArray>("currentDir");
    QTest::addColumn<bool>("queried");
    QTest::addColumn<QByteArray>("usedDir");

    // 3 characters for "C:\" and 253 more make 256. With the terminator that is 257, the buffer
    // size defaultDirectory() expects.
    const QByteArray longest = "C:\\" + QByteArray(253, 'd'); // 256 characters and the terminator fill the room
    const QByteArray tooLong = longest + 'e';
    QTest::newRow("empty: current dir") << QByteArray() << QByteArray("C:\\WORK") << true << QByteArray("C:\\WORK");
    QTest::newRow("empty: 256-char current dir") << QByteArray() << longest << true << longest;
    // One character too many does not stop the launch: it goes ahead with an empty directory.
    QTest::newRow("empty: 257-char current dir unused") << QByteArray() << tooLong << true << QByteArray();
    QTest::newRow("empty: 300-char current dir unused") << QByteArray() << QByteArray(300, 'x') << true << QByteArray();
    // Characters, not bytes: 256 of two bytes each still fit.
    QByteArray umlauts = "C:\\";
    // 3 + 253 characters are again 256, but 3 + 2 * 253 = 509 bytes, so a limit counted in bytes
    // would turn this directory down.
    for (int i = 0; i < 253; ++i) {
        umlauts += "\xc3\xbc";
    }
    QTest::newRow("empty: 256 characters of 2 bytes used") << QByteArray() << umlauts << true << umlauts;
    QTest::newRow("empty: 257 characters of 2 bytes unused")
        << QByteArray() << umlauts + "\xc3\xbc" << true << QByteArray();
    // A given directory is used as it is, lower case included, and the current one is not even
    // asked for.
    QTest::newRow("given root unchanged")
        << QByteArray("c:\\") << QByteArray("C:\\WORK") << false << QByteArray("c:\\");
}

void TestLauncher::defaultDirectory()
{
    QFETCH(QByteArray, defaultDir);
    QFETCH(QByteArray, currentDir);
    QFETCH(bool, queried);
    QFETCH(QByteArray, usedDir);

    FakeExecPlatform fake;
    fake.currentDir = str(currentDir);
    // No associations are registered, so the launch ends at the extended shell call, whose request
    // carries the directory to check.
    ExecFile(fake, OwnerWindow, "open", "readme.txt", "", str(defaultDir), 1);

    QCOMPARE(fake.currentDirBufferSizes, queried ? std::vector<std::uint32_t> { 257 } : std::vector<std::uint32_t> {});
    QCOMPARE(fake.shellExRequests.size(), std::size_t { 1 });
    QCOMPARE(bytes(fake.shellExRequests.front().dir), usedDir);
}

void TestLauncher::shellExRequest_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("launch works") << true;
    QTest::newRow("launch fails") << false;
}

void TestLauncher::shellExRequest()
{
    QFETCH(bool, succeeds);

    FakeExecPlatform fake;
    // This family goes to the shell at once. Registry and process creation stay untouched, as
    // checked below.
    fake.platformId = PlatformWin32Windows;
    fake.shellExSucceeds = succeeds;
    fake.setNextHandle(0x7000);
    const TExecHandle result = ExecFile(fake, OwnerWindow, "open", "C:\\My Docs\\a b.txt", "", "C:\\Docs", 3);

    QCOMPARE(fake.shellExRequests.size(), std::size_t { 1 });
    const auto& request = fake.shellExRequests.front();
    // The size and the mask are plain numbers here, while association() compares with the named
    // constants. A changed constant would pass there and fail here.
    QCOMPARE(request.cbSize, 60u);
    QCOMPARE(request.mask, 0x40u);
    QCOMPARE(request.wnd, OwnerWindow);
    QCOMPARE(request.verb, std::string("open"));
    // The blanks in the name need no quotes, because name and parameters travel in separate
    // fields.
    QCOMPARE(request.file, std::string("C:\\My Docs\\a b.txt"));
    QCOMPARE(request.params, std::string());
    QCOMPARE(request.dir, std::string("C:\\Docs"));
    QCOMPARE(request.show, 3);
    QVERIFY(fake.regOpens.empty());
    QVERIFY(fake.processCalls.empty());

    if (succeeds) {
        QCOMPARE(result, TExecHandle { 0x7000 });
        QCOMPARE(fake.launchedHandles, std::vector<TExecHandle> { result });
        // The handle belongs to the caller after the launch; the list of closed handles holds just
        // this one, so ExecFile itself closed nothing.
        CloseExecHandle(fake, result);
        QCOMPARE(fake.closedHandles, std::vector<TExecHandle> { result });
        QVERIFY(!fake.isHandleOpen(result));
    } else {
        QCOMPARE(result, TExecHandle { 0 });
    }
}

void TestLauncher::win32sCutsStringsAndReturnsNoHandle()
{
    FakeExecPlatform fake;
    fake.platformId = PlatformWin32s;
    fake.shellSucceeds = true;
    // Lengths around the limit of 255 characters: the file has 3 + 297 = 300 and is cut, the
    // parameters have exactly 255 and stay whole, the directory has 3 + 253 = 256 and loses its
    // last one.
    const std::string file = "C:\\" + std::string(297, 'f');
    const std::string params(255, 'p');
    const std::string dir = "C:\\" + std::string(253, 'd');

    const TExecHandle result = ExecFile(fake, OwnerWindow, "print", file, params, dir, 2);

    // The instance value of a successful plain launch is no handle.
    QCOMPARE(result, TExecHandle { 0 });
    QCOMPARE(fake.shellCalls.size(), std::size_t { 1 });
    const auto& call = fake.shellCalls.front();
    QCOMPARE(call.wnd, OwnerWindow);
    QCOMPARE(call.operation, std::string("print"));
    QCOMPARE(call.file, file.substr(0, 255));
    QCOMPARE(call.params, params);
    QCOMPARE(call.dir, dir.substr(0, 255));
    QCOMPARE(call.show, 2);
    QVERIFY(fake.shellExRequests.empty());
    QVERIFY(fake.processCalls.empty());

    // Characters, not bytes: a letter of two bytes is never cut in two.
    std::string umlauts;
    for (int i = 0; i < 300; ++i) {
        umlauts += "\u00fc";
    }
    ExecFile(fake, OwnerWindow, "open", "C:\\" + umlauts, "", "c:\\", 5);
    QCOMPARE(fake.shellCalls.size(), std::size_t { 2 });
    // "C:\" takes 3 of the 255 characters, leaving 252 umlauts of two bytes each, 504 bytes.
    // Counted in bytes, the cut would fall far earlier.
    QCOMPARE(fake.shellCalls.back().file, "C:\\" + umlauts.substr(0, 2 * 252));
}

void TestLauncher::unsupportedPlatform_data()
{
    QTest::addColumn<bool>("versionKnown");
    QTest::newRow("platform id 3") << true;
    QTest::newRow("version query fails") << false;
}

void TestLauncher::unsupportedPlatform()
{
    QFETCH(bool, versionKnown);

    FakeExecPlatform fake;
    addAssociations(fake);
    // An empty optional makes the version query fail. An id without a strategy and no id at all
    // must end the same way, with no launch.
    fake.platformId = versionKnown ? std::optional<std::uint32_t> { 3 } : std::nullopt;

    // A program name, which Windows NT would start without any lookup, so the platform alone is
    // what prevents the launch.
    QCOMPARE(ExecFile(fake, OwnerWindow, "open", "C:\\Tools\\app.exe", "", "C:\\", 1), TExecHandle { 0 });
    QCOMPARE(fake.versionQueries, std::vector<std::uint32_t> { VersionInfoSize });
    QVERIFY(fake.shellExRequests.empty());
    QVERIFY(fake.shellCalls.empty());
    QVERIFY(fake.regOpens.empty());
    QVERIFY(fake.processCalls.empty());
}

void TestLauncher::launcherErrorsPropagate_data()
{
    // The three platforms launch in three ways, by extended shell call, plain shell call and
    // process creation, and the exception has to pass through each.
    QTest::addColumn<uint>("platformId");
    QTest::newRow("Windows 95 family") << uint { PlatformWin32Windows };
    QTest::newRow("Win32s") << uint { PlatformWin32s };
    QTest::newRow("Windows NT") << uint { PlatformWin32NT };
}

// What a launch raises reaches the caller as it was raised (the window tests rely on it), with no key left open.
void TestLauncher::launcherErrorsPropagate()
{
    QFETCH(uint, platformId);

    FakeExecPlatform fake;
    addAssociations(fake);
    fake.platformId = platformId;
    fake.raiseOnNextLaunch("Zugriff verweigert");

    bool raised = false;
    try {
        ExecFile(fake, OwnerWindow, "open", "C:\\notes.txt", "", "", 1);
    } catch (const Exception& error) {
        raised = true;
        QCOMPARE(error.Message, std::string("Zugriff verweigert"));
        // The handler takes the base class, which a registry error would match as well. This check
        // makes sure the launch's own exception arrived and not one converted on the way.
        QVERIFY(!dynamic_cast<const ERegistryException*>(&error));
    }
    QVERIFY(raised);
    // This matters for Windows NT, where keys were opened to find the notepad command before the
    // process creation raised.
    QCOMPARE(fake.openKeyCount(), 0);
    // Only the next launch raises.
    fake.platformId = PlatformWin32Windows;
    // The same fake launches again and returns a handle, so the exception was used up by the first
    // call.
    QVERIFY(ExecFile(fake, OwnerWindow, "open", "C:\\notes.txt", "", "", 1) != 0);
}

// No application object is created: these tests need neither windows nor an event loop.
QTEST_APPLESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
