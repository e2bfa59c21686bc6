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
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// True once this process has no child left, running or unreaped. WNOWAIT leaves a zombie in place so
// the check cannot do the backend's reaping for it.
bool noChildLeft()
{
    siginfo_t info = {};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

// What a launch names, made in a scratch folder.
enum class Target { ElfProgram, Script, Text, Folder, Nothing };

// Makes `target` at `path` with `mode`.
bool make(Target target, const QString& path, QFile::Permissions mode)
{
    switch (target) {
    case Target::ElfProgram:
        return QFile::copy(QStringLiteral(TAVRIN_PROGRAM_RECORDER), path) && QFile::setPermissions(path, mode);
    case Target::Script:
        return RecordingOpener::writeScript(QFile::encodeName(path)) && QFile::setPermissions(path, mode);
    case Target::Text: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("wake up\n") == 8 && file.setPermissions(mode);
    }
    case Target::Folder:
        return QDir().mkdir(path) && QFile::setPermissions(path, mode);
    case Target::Nothing:
    default:
        return true;
    }
}

} // namespace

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

private:
    // Launches fileName and waits for the recorder to finish; check QTest::currentTestFailed() after it.
    void launch(const std::string& fileName, const std::string& dir, RecordingOpener::Record& record,
                bool closeRightAway = true);

    RecordingOpener m_opener;
    QList<QTemporaryDir*> m_records;
};

void TestLinuxBackend::initTestCase()
{
    QVERIFY(m_opener.install());
}

void TestLinuxBackend::cleanup()
{
    m_opener.putFirstOnPath();
    qDeleteAll(m_records);
    m_records.clear();
}

void TestLinuxBackend::cleanupTestCase()
{
    m_opener.restorePath();
}

void TestLinuxBackend::launch(const std::string& fileName, const std::string& dir, RecordingOpener::Record& record,
                              bool closeRightAway)
{
    auto* out = new QTemporaryDir;
    m_records.append(out);
    QVERIFY(out->isValid());
    RecordingOpener::recordInto(out->path());
    const TExecHandle handle = ExecFile(0, "open", fileName, "", dir, 1);
    QVERIFY(handle != 0);
    if (closeRightAway) {
        CloseExecHandle(handle);
    }
    QTRY_VERIFY_WITH_TIMEOUT(RecordingOpener::finished(out->path()), 10000);
    record = RecordingOpener::read(out->path());
}

void TestLinuxBackend::passesNameAsOneArgument_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("argument");

    const auto same = [](const char* name) { return QByteArray(name); };
    QTest::newRow("blanks") << same("my  file.txt") << same("my  file.txt");
    QTest::newRow("quotes") << same("it's \"quoted\".txt") << same("it's \"quoted\".txt");
    QTest::newRow("command substitution") << same("$(touch pwned)`id`.txt") << same("$(touch pwned)`id`.txt");
    QTest::newRow("semicolon") << same("a; rm -rf b.txt") << same("a; rm -rf b.txt");
    QTest::newRow("newline") << same("line\nbreak.txt") << same("line\nbreak.txt");
    QTest::newRow("glob") << same("*.txt") << same("*.txt");
    QTest::newRow("leading dash") << same("--help") << same("./--help");
    QTest::newRow("dash inside an absolute path") << same("/tmp/-x") << same("/tmp/-x");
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
    QCOMPARE(record.args, QList<QByteArray> { argument });
}

void TestLinuxBackend::mapsDirectory_data()
{
    QTest::addColumn<QByteArray>("dir");
    QTest::addColumn<QString>("cwd");

    const QString current = QDir::current().canonicalPath();
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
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
    const QByteArray path = QFile::encodeName(folder.filePath(launched));
    const QByteArray fileName = relative ? QFile::encodeName(launched) : path;

    RecordingOpener::Record record;
    launch(fileName.toStdString(), relative ? QFile::encodeName(folder.path()).toStdString() : "c:\\", record);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(QFile::decodeName(record.cwd), relative ? folder.path() : QStringLiteral("/"));
    if (itself) {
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
    QVERIFY(!program || make(Target::ElfProgram, path, QFile::ReadOwner | QFile::ExeOwner));

    const int plain = ::open("/dev/null", O_RDONLY);
    QVERIFY(plain >= 0);
    const int fd = ::fcntl(plain, F_DUPFD, 100); // a duplicate does not inherit close-on-exec
    ::close(plain);
    QVERIFY(fd >= 100);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    QCOMPARE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

    RecordingOpener::Record record;
    launch(program ? QFile::encodeName(path).toStdString() : "a.txt", "", record);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(record.program.endsWith("/xdg-open"), !program);
    QVERIFY2(record.fds.contains("2"), "the recorder lists its descriptors");
    QVERIFY(!record.fds.contains(QByteArray::number(fd)));
}

void TestLinuxBackend::failsWithoutOpener()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    qputenv("PATH", QFile::encodeName(empty.path()));
    QCOMPARE(ExecFile(0, "open", "a.txt", "", "", 1), TExecHandle { 0 });
}

void TestLinuxBackend::rejectsOtherVerbs()
{
    QCOMPARE(ExecFile(0, "print", "a.txt", "", "", 1), TExecHandle { 0 });
}

QTEST_APPLESS_MAIN(TestLinuxBackend)
#include "tst_linuxbackend.moc"
