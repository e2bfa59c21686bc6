// SPDX-License-Identifier: MIT
// The desktop Linux backend, with a recording stand-in for the desktop's opener first on PATH.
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
    void leavesNoZombie_data();
    void leavesNoZombie();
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

void TestLinuxBackend::closesOurDescriptors()
{
    const int plain = ::open("/dev/null", O_RDONLY);
    QVERIFY(plain >= 0);
    const int fd = ::fcntl(plain, F_DUPFD, 100); // a duplicate does not inherit close-on-exec
    ::close(plain);
    QVERIFY(fd >= 100);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    QCOMPARE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);

    RecordingOpener::Record record;
    launch("a.txt", "", record);
    if (QTest::currentTestFailed()) {
        return;
    }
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
