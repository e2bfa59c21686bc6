// SPDX-License-Identifier: MIT
// The desktop Linux backend, with a recording stand-in for the desktop's opener first on PATH and recording
// programs for it to start itself.
#include "execplatform.h"
#include "executil.h"
#include "recordingopener.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// True once this process has no child left, running or unreaped. WNOWAIT leaves a zombie in place so
// the check cannot do the backend's reaping for it.
bool noChildLeft()
{
    // With P_ALL the id is ignored. A running child makes the WNOHANG call return 0 at once and a
    // zombie also gives 0, so -1 with ECHILD is the one answer that means no child at all.
    siginfo_t info = {};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

// What a launch names, made in a scratch folder.
enum class Target { ElfProgram, Script, Text, Folder, Nothing };

// Makes `target` at `path` with `mode`.
bool make(Target target, const QString& path, QFile::Permissions mode)
{
    // Each case sets the mode as its last step, since a mode without the write bit could keep the
    // content from being written. The result is false as soon as one step fails, so callers can
    // wrap the call in QVERIFY.
    switch (target) {
    case Target::ElfProgram:
        // QFile::copy does not overwrite, so `path` must not exist yet. The copy takes over the
        // permissions of the recorder, and setPermissions then replaces them with the mode under
        // test.
        return QFile::copy(QStringLiteral(TAVRIN_PROGRAM_RECORDER), path) && QFile::setPermissions(path, mode);
    case Target::Script:
        return RecordingOpener::writeScript(QFile::encodeName(path)) && QFile::setPermissions(path, mode);
    case Target::Text: {
        QFile file(path);
        // "wake up\n" is 8 bytes, so a short write counts as failure. The text starts with neither
        // an ELF header nor "#!", which leaves the system nothing to run even when the execute bit
        // is set.
        return file.open(QIODevice::WriteOnly) && file.write("wake up\n") == 8 && file.setPermissions(mode);
    }
    case Target::Folder:
        return QDir().mkdir(path) && QFile::setPermissions(path, mode);
    // Succeeds without making anything, so the row for a missing file can go through the same code
    // as the others.
    case Target::Nothing:
    default:
        return true;
    }
}

// While it lives, this thread of a process run as root obeys the files' read permissions, as any other
// user does (the effective capabilities that override them are dropped, and restored after).
class ReadPermissionsObeyed
{
public:
    ReadPermissionsObeyed()
    {
        // A user other than root has no override to drop. If the capabilities cannot be read,
        // m_dropped stays false and the destructor leaves the thread as it is.
        if (::geteuid() != 0 || !capabilities(false, m_saved)) {
            return;
        }
        // Works on a copy so that m_saved keeps the state to go back to. Version 3 of the
        // interface takes two structures of 32 capabilities each, and both DAC capabilities have
        // numbers below 32, so their bits are in data[0].
        __user_cap_data_struct data[2] = { m_saved[0], m_saved[1] };
        // Clears the effective bits and leaves the permitted ones, because a thread may raise
        // again only what it is still permitted; without them the destructor could not restore
        // m_saved.
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = capabilities(true, data);
    }
    ~ReadPermissionsObeyed()
    {
        if (m_dropped) {
            capabilities(true, m_saved);
        }
    }
    // A copy would restore the capabilities a second time, at a moment of its own.
    ReadPermissionsObeyed(const ReadPermissionsObeyed&) = delete;
    ReadPermissionsObeyed& operator=(const ReadPermissionsObeyed&) = delete;

private:
    static bool capabilities(bool set, __user_cap_data_struct* data)
    {
        // Pid 0 means the calling thread, so the object has to be destroyed on the thread that
        // made it.
        __user_cap_header_struct header = { _LINUX_CAPABILITY_VERSION_3, 0 };
        return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
    }

    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
};

// What the launcher reports about failed launches, from whichever thread.
class Reports
{
public:
    // The listener captures `this`, so the object has to stay where it is while it is registered;
    // that is why copying is deleted below. Make it before the launch whose report is wanted.
    Reports()
    {
        DefaultExecPlatform().setFailureListener([this](const std::string& message) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(QString::fromStdString(message));
        });
    }
    ~Reports()
    {
        // Takes the listener away before the members it writes to are destroyed, so a later launch
        // does not call into a dead object.
        DefaultExecPlatform().setFailureListener(nullptr);
    }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    // Returns a copy made under the lock, so a test can compare it while another thread adds a
    // message.
    QStringList messages() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

private:
    // Mutable so that the const messages() can lock it.
    mutable std::mutex m_mutex;
    QStringList m_messages;
};

} // namespace

// Most tests go through launch(), which hands the recorder a fresh folder, starts a name with
// ExecFile and reads back what the started program saw of itself. The tests of failures call
// ExecFile directly and look at the handle and at Reports. PATH is shared by the whole process, so
// cleanup() puts it back after every row.
class TestLinuxBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void passesNameAsOneArgument_data();
    void passesNameAsOneArgument();
    void mapsDirectory_data();
    void mapsDirectory();
    void startsProgramsItself_data();
    void startsProgramsItself();
    void leavesNoZombie_data();
    void leavesNoZombie();
    void closesOurDescriptors_data();
    void closesOurDescriptors();
    void failsWithoutOpener();
    void rejectsOtherVerbs();
    void startsInASessionOfItsOwn_data();
    void startsInASessionOfItsOwn();
    void reportsWhyItCouldNotOpen_data();
    void reportsWhyItCouldNotOpen();
    void reportsAProgramThatDoesNotStart();

private:
    // Launches fileName and waits for the recorder to finish; check QTest::currentTestFailed() after it.
    void launch(const std::string& fileName, const std::string& dir, RecordingOpener::Record& record,
                bool closeRightAway = true);

    RecordingOpener m_opener;
    // Owned here and deleted in cleanup(), not at the end of launch(), so a folder is still there
    // if a recorder is slow to finish after a timeout.
    QList<QTemporaryDir*> m_records;
};

void TestLinuxBackend::initTestCase()
{
    QVERIFY(m_opener.install());
}

void TestLinuxBackend::cleanup()
{
    // failsWithoutOpener and reportsWhyItCouldNotOpen replace PATH. Qt Test calls cleanup() after
    // a failed row too, so the next one finds the recording opener again.
    m_opener.putFirstOnPath();
    qDeleteAll(m_records);
    m_records.clear();
}

void TestLinuxBackend::cleanupTestCase()
{
    m_opener.restorePath();
}

// A failed QVERIFY returns from this function alone, leaving `record` as it was. Callers therefore
// stop on currentTestFailed() before they compare anything.
void TestLinuxBackend::launch(const std::string& fileName, const std::string& dir, RecordingOpener::Record& record,
                              bool closeRightAway)
{
    auto* out = new QTemporaryDir;
    m_records.append(out);
    QVERIFY(out->isValid());
    // Has to come before ExecFile: the started program writes its record into this folder, and the
    // wait and the read below look there.
    RecordingOpener::recordInto(out->path());
    const TExecHandle handle = ExecFile(0, "open", fileName, "", dir, 1);
    QVERIFY(handle != 0);
    if (closeRightAway) {
        // The recorder may still be running here, so closing the handle must not end the launch.
        // Without the close the handle is simply dropped, which is the case leavesNoZombie asks
        // for.
        CloseExecHandle(handle);
    }
    // The launch returns before the program is done, so the record is polled for, up to ten
    // seconds, and read when it is complete.
    QTRY_VERIFY_WITH_TIMEOUT(RecordingOpener::finished(out->path()), 10000);
    record = RecordingOpener::read(out->path());
}

void TestLinuxBackend::passesNameAsOneArgument_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("argument");

    // For rows in which the opener must get the very bytes of the name; a shell in between would
    // split, expand or run parts of several of them.
    const auto same = [](const char* name) { return QByteArray(name); };
    QTest::newRow("blanks") << same("my  file.txt") << same("my  file.txt");
    QTest::newRow("quotes") << same("it's \"quoted\".txt") << same("it's \"quoted\".txt");
    QTest::newRow("command substitution") << same("$(touch pwned)`id`.txt") << same("$(touch pwned)`id`.txt");
    QTest::newRow("semicolon") << same("a; rm -rf b.txt") << same("a; rm -rf b.txt");
    QTest::newRow("newline") << same("line\nbreak.txt") << same("line\nbreak.txt");
    QTest::newRow("glob") << same("*.txt") << same("*.txt");
    // Passed on as it is, "--help" would be read as an option by the opener. The "./" in front
    // names the same file and no longer starts with a dash.
    QTest::newRow("leading dash") << same("--help") << same("./--help");
    // This begins with a slash, so it cannot be taken for an option and stays unchanged.
    QTest::newRow("dash inside an absolute path") << same("/tmp/-x") << same("/tmp/-x");
    // The literal is split because a hex escape takes in every hex digit that follows: "\x9fe"
    // would be read as one escape instead of a byte and the letter e.
    QTest::newRow("UTF-8") << same("Gr\xc3\xbc\xc3\x9f"
                                   "e.txt")
                           << same("Gr\xc3\xbc\xc3\x9f"
                                   "e.txt");
}

void TestLinuxBackend::passesNameAsOneArgument()
{
    QFETCH(QByteArray, fileName);
    QFETCH(QByteArray, argument);

    RecordingOpener::Record record;
    launch(fileName.toStdString(), "", record);
    if (QTest::currentTestFailed()) {
        return;
    }
    // Comparing the whole list checks the number of arguments as well as the bytes: "my  file.txt"
    // split at its blanks would give two entries.
    QCOMPARE(record.args, QList<QByteArray> { argument });
}

void TestLinuxBackend::mapsDirectory_data()
{
    QTest::addColumn<QByteArray>("dir");
    QTest::addColumn<QString>("cwd");

    // The expected folders are canonical because a process sees its working directory with the
    // links resolved; a temporary folder reached through a link would otherwise not match as text.
    const QString current = QDir::current().canonicalPath();
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    // A drive's root becomes "/", whatever the letter, its case or the slash. A directory that
    // does not exist here, such as "C:\Windows", leaves the program in the current one, as an
    // empty name does.
    QTest::newRow("c:\\") << QByteArray("c:\\") << QString("/");
    QTest::newRow("D:\\") << QByteArray("D:\\") << QString("/");
    QTest::newRow("C:/") << QByteArray("C:/") << QString("/");
    QTest::newRow("existing dir") << QFile::encodeName(temp) << temp;
    QTest::newRow("missing dir") << QByteArray("/no/such/dir/here") << current;
    QTest::newRow("Windows path") << QByteArray("C:\\Windows") << current;
    QTest::newRow("empty") << QByteArray() << current;
}

void TestLinuxBackend::mapsDirectory()
{
    QFETCH(QByteArray, dir);
    QFETCH(QString, cwd);

    RecordingOpener::Record record;
    launch("readme.txt", dir.toStdString(), record);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(QFile::decodeName(record.cwd), cwd);
}

void TestLinuxBackend::startsProgramsItself_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("viaLink");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("itself");

    // These are 0755 and 0644. They travel through the table as int and are turned back into
    // QFile::Permissions where the file is made.
    const int runnable = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                             | QFile::ReadOther | QFile::ExeOther);
    const int readable = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Absolute names come with the bell's directory, "c:\"; relative ones with the scratch folder.
    QTest::newRow("ELF program") << Target::ElfProgram << runnable << "wake" << false << false << true;
    QTest::newRow("script") << Target::Script << runnable << "wake.sh" << false << false << true;
    QTest::newRow("script by a relative name") << Target::Script << runnable << "wake.sh" << false << true << true;
    // A script started by the name "-x" would have its interpreter read that as an option.
    QTest::newRow("script named like an option") << Target::Script << runnable << "-x" << false << true << true;
    QTest::newRow("link to a program") << Target::ElfProgram << runnable << "wake" << true << false << true;
    QTest::newRow("program the user may not run")
        << Target::ElfProgram << readable << "wake" << false << false << false;
    // The system runs it without reading it for us; the opener would refuse it.
    QTest::newRow("program the user may run but not read")
        << Target::ElfProgram << int(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther) << "wake" << false << false
        << true;
    // The execute bit alone does not make a program: the content is plain text, so the name goes
    // to the opener. The folder below has the bit as well, where it means that the folder may be
    // entered.
    QTest::newRow("text with the execute bit") << Target::Text << runnable << "notes.txt" << false << false << false;
    QTest::newRow("folder") << Target::Folder << runnable << "music" << false << false << false;
    QTest::newRow("missing file") << Target::Nothing << runnable << "gone" << false << false << false;
}

// A program the user may run is started itself, with no argument but its own path, where the opener would
// have run; everything else goes to the opener as before.
void TestLinuxBackend::startsProgramsItself()
{
    QFETCH(Target, target);
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(bool, viaLink);
    QFETCH(bool, relative);
    QFETCH(bool, itself);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(make(target, folder.filePath(name), QFile::Permissions(mode)));
    QString launched = name;
    if (viaLink) {
        launched = QStringLiteral("link");
        QVERIFY(QFile::link(folder.filePath(name), folder.filePath(launched)));
    }
    // For the link row this is the path of the link, not of its target, and record.program is
    // compared with it: the program has to be started by the name the user gave.
    const QByteArray path = QFile::encodeName(folder.filePath(launched));
    // The relative form is the bare name, which makes sense only together with the directory given
    // to launch(). `path` stays absolute in both cases.
    const QByteArray fileName = relative ? QFile::encodeName(launched) : path;

    RecordingOpener::Record record;
    {
        // The block ends the drop right after the launch, so checks and the removal of the scratch
        // folder run with the usual capabilities. For root, a file of mode 0111 would otherwise
        // count as readable and its row would prove nothing.
        const ReadPermissionsObeyed asAnyUser;
        launch(fileName.toStdString(), relative ? QFile::encodeName(folder.path()).toStdString() : "c:\\", record);
    }
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(QFile::decodeName(record.cwd), relative ? folder.path() : QStringLiteral("/"));
    if (itself) {
        // Also for a relative name the program sees its absolute path: "-x" arrives as the
        // folder's path followed by "/-x", which an interpreter does not read as an option.
        QCOMPARE(record.program, path);
        QCOMPARE(record.args, QList<QByteArray>());
    } else {
        QVERIFY2(record.program.endsWith("/xdg-open"), record.program.constData());
        QCOMPARE(record.args, QList<QByteArray> { fileName });
    }
}

void TestLinuxBackend::leavesNoZombie_data()
{
    QTest::addColumn<bool>("closeRightAway");
    QTest::newRow("handle closed at once") << true;
    // Reaping must not depend on CloseExecHandle, as a caller may drop the handle.
    QTest::newRow("handle never closed") << false;
}

void TestLinuxBackend::leavesNoZombie()
{
    QFETCH(bool, closeRightAway);

    RecordingOpener::Record record;
    launch("a.txt", "", record, closeRightAway);
    if (QTest::currentTestFailed()) {
        return;
    }
    // The record can be complete a moment before the recorder has exited and been reaped, so this
    // is polled. It also counts children of earlier rows, which have to be gone too.
    QTRY_VERIFY_WITH_TIMEOUT(noChildLeft(), 10000);
}

void TestLinuxBackend::closesOurDescriptors_data()
{
    QTest::addColumn<bool>("program");
    QTest::newRow("opener") << false;
    QTest::newRow("program") << true;
}

void TestLinuxBackend::closesOurDescriptors()
{
    QFETCH(bool, program);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("wake"));
    // The opener row needs no file. The program gets mode 0500, enough for its owner to read and
    // run it.
    QVERIFY(!program || make(Target::ElfProgram, path, QFile::ReadOwner | QFile::ExeOwner));

    const int plain = ::open("/dev/null", O_RDONLY);
    QVERIFY(plain >= 0);
    // F_DUPFD gives the lowest free number from 100 up, well above those a freshly started program
    // opens for itself, so finding it in the child's list would mean it was inherited.
    const int fd = ::fcntl(plain, F_DUPFD, 100); // a duplicate does not inherit close-on-exec
    ::close(plain);
    QVERIFY(fd >= 100);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    // Checks the setup: with close-on-exec set, the system would close the descriptor by itself
    // and the test would pass whatever the backend did.
    QCOMPARE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

    RecordingOpener::Record record;
    launch(program ? QFile::encodeName(path).toStdString() : "a.txt", "", record);
    if (QTest::currentTestFailed()) {
        return;
    }
    // Makes sure the row took the way it is named after, since the opener and a program are
    // started differently.
    QCOMPARE(record.program.endsWith("/xdg-open"), !program);
    // Standard error must be in the list; an empty or unreadable list would otherwise pass the
    // next check.
    QVERIFY2(record.fds.contains("2"), "the recorder lists its descriptors");
    QVERIFY(!record.fds.contains(QByteArray::number(fd)));
}

void TestLinuxBackend::failsWithoutOpener()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // The PATH is one empty folder, so no opener can be found, not even one installed on the
    // system.
    qputenv("PATH", QFile::encodeName(empty.path()));
    const Reports reports;
    QCOMPARE(ExecFile(0, "open", "a.txt", "", "", 1), TExecHandle { 0 });
    // Compared without waiting: a launch that fails this way has to report before ExecFile
    // returns.
    QCOMPARE(reports.messages(),
             QStringList { QStringLiteral("Could not open \"a.txt\": xdg-open, which opens files and addresses, is not "
                                          "installed (xdg-utils).") });
}

void TestLinuxBackend::rejectsOtherVerbs()
{
    QCOMPARE(ExecFile(0, "print", "a.txt", "", "", 1), TExecHandle { 0 });
}

void TestLinuxBackend::startsInASessionOfItsOwn_data()
{
    QTest::addColumn<bool>("program");
    QTest::newRow("opener") << false;
    QTest::newRow("program") << true;
}

// Not in the clock's session nor its process group: Ctrl+C on the clock's terminal, or the terminal going
// away, leaves what the bell started alone.
void TestLinuxBackend::startsInASessionOfItsOwn()
{
    QFETCH(bool, program);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("wake"));
    QVERIFY(!program || make(Target::ElfProgram, path, QFile::ReadOwner | QFile::ExeOwner));

    RecordingOpener::Record record;
    launch(program ? QFile::encodeName(path).toStdString() : "a.txt", "", record);
    if (QTest::currentTestFailed()) {
        return;
    }
    // Rules out a record with no process id, in which sid and pid could be equal because both are
    // 0.
    QVERIFY(record.pid > 0);
    // A process whose session id is its own pid leads that session, and a session leader also
    // leads its own process group, so this one comparison covers both.
    QCOMPARE(record.sid, record.pid);
    QVERIFY(record.sid != ::getsid(0));
}

void TestLinuxBackend::reportsWhyItCouldNotOpen_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString name = QStringLiteral("Could not open \"wake up.ogg\": ");
    // An empty message stands for no report at all. Status 9 has no text of its own in the table,
    // so the number itself has to appear in the message.
    QTest::newRow("opened") << 0 << QString();
    QTest::newRow("name refused") << 1 << name + "xdg-open refused the name.";
    QTest::newRow("no such file") << 2 << name + "it does not exist.";
    QTest::newRow("no application for the type") << 3 << name + "no application is set up to open it.";
    QTest::newRow("application failed") << 4 << name + "the application for it could not open it.";
    QTest::newRow("no permission") << 5 << name + "there is no permission to read it.";
    QTest::newRow("other status") << 9 << name + "xdg-open failed with status 9.";
}

// The opener's verdict on the file, told once it comes, after the launch has returned.
void TestLinuxBackend::reportsWhyItCouldNotOpen()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // The script leaves an empty file beside itself, named after its own path with ".ran" added,
    // and ends with the row's status, for example "exit 3". The colon is built into the shell, so
    // no other program is needed.
    opener.write(QByteArray("#!/bin/sh\n: > \"$0.ran\"\nexit ") + QByteArray::number(status) + "\n");
    // Must be closed before the launch: Linux refuses to execute a file that is still open for
    // writing.
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    const Reports reports;

    const TExecHandle handle = ExecFile(0, "open", "wake up.ogg", "", "", 1);
    QVERIFY(handle != 0);
    // The handle is given up before the verdict comes, so the report must not depend on it.
    CloseExecHandle(handle);
    // The marker shows that the opener ran, and noChildLeft() that its exit status has been
    // collected. Either one alone could hold before there is a verdict.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opener.fileName() + ".ran") && noChildLeft(), 10000);
    if (message.isEmpty()) {
        // There is no event to wait for when nothing should be reported, so this is looked at once
        // the child is gone.
        QVERIFY(reports.messages().isEmpty());
    } else {
        // Polled, because the message may arrive a little after the child has been reaped.
        QTRY_COMPARE_WITH_TIMEOUT(reports.messages(), QStringList { message }, 10000);
    }
}

// A script whose interpreter is missing: the system refuses to start it, and says why.
void TestLinuxBackend::reportsAProgramThatDoesNotStart()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile script(folder.filePath(QStringLiteral("alarm")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/no/such/interpreter\n");
    script.close();
    // Readable, executable and starting with "#!", the file counts as a program to be started
    // directly; the failure comes from the system when it looks for the interpreter.
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const Reports reports;

    const std::string name = QFile::encodeName(script.fileName()).toStdString();
    // The failed start is known before ExecFile returns: the handle is 0 and the message is
    // already there. The reason is about the interpreter, though the message names the script,
    // which does exist.
    QCOMPARE(ExecFile(0, "open", name, "", "", 1), TExecHandle { 0 });
    QCOMPARE(reports.messages(),
             QStringList { QString::fromStdString("Could not open \"" + name + "\": No such file or directory.") });
}

// No application object is made, so starting, reaping and reporting all have to work without a Qt
// event loop of the program's own.
QTEST_APPLESS_MAIN(TestLinuxBackend)
#include "tst_linuxbackend.moc"
