// SPDX-License-Identifier: MIT
// Every hostile text as the file the desktop Linux backend opens, with a recording opener first on PATH, and
// as the name of a program it starts itself.
#include "execplatform.h"
#include "executil.h"
#include "hostileinputs.h"
#include "recordingopener.h"

#include <QtTest>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Where the table's command substitutions would leave their trace if anything ran them.
const QString PwnedMarker = QStringLiteral("/tmp/tavrin-pwned");

// Whether the text can name a file of its own in a folder: no NUL, no "/", within the usual length limit.
bool namesAFile(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.size() <= 255
        && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

} // namespace

class TestHostileLinuxBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void reachesItsTargetWhole_data();
    void reachesItsTargetWhole();

private:
    RecordingOpener m_opener;
};

void TestHostileLinuxBackend::initTestCase()
{
    QVERIFY(m_opener.install());
    QFile::remove(PwnedMarker);
}

void TestHostileLinuxBackend::cleanupTestCase()
{
    m_opener.restorePath();
}

void TestHostileLinuxBackend::reachesItsTargetWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("program");
    QTest::addColumn<QByteArray>("argument");
    // As a program of that name that the user may run, relative to the launch's directory: started itself,
    // by its whole path and no argument.
    for (const HostileInput& input : HostileInputs()) {
        if (namesAFile(input.bytes)) {
            QTest::addRow("program/%s", input.name.c_str())
                << QByteArray::fromStdString(input.bytes) << true << QByteArray();
        }
    }
    // As anything else: one argument to the opener. Program arguments are C strings: a name with a NUL
    // would arrive cut there, naming another file, so it is not opened at all.
    for (const HostileInput& input : HostileInputs()) {
        QByteArray argument = QByteArray::fromStdString(input.bytes);
        // The backend's one rewrite: a relative name starting with "-" would be read as an option.
        if (argument.startsWith('-')) {
            argument.prepend("./");
        }
        QTest::addRow("opener/%s", input.name.c_str()) << QByteArray::fromStdString(input.bytes) << false << argument;
    }
}

void TestHostileLinuxBackend::reachesItsTargetWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, program);
    QFETCH(QByteArray, argument);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    RecordingOpener::recordInto(out.path());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray dir = program ? QFile::encodeName(folder.path()) : QByteArray();
    const QByteArray path = dir + '/' + bytes;
    QVERIFY(!program || RecordingOpener::writeScript(path));
    // The folder cannot remove a name that is no text (invalid UTF-8).
    const auto removeProgram = qScopeGuard([&] {
        if (program) {
            ::unlink(path.constData());
        }
    });

    const TExecHandle handle = ExecFile(0, "open", bytes.toStdString(), "", dir.toStdString(), 1);
    if (bytes.contains('\0')) {
        QCOMPARE(handle, TExecHandle { 0 });
        QVERIFY(!RecordingOpener::finished(out.path()));
        return;
    }
    QVERIFY(handle != 0);
    CloseExecHandle(handle);

    QTRY_VERIFY_WITH_TIMEOUT(RecordingOpener::finished(out.path()), 10000);
    const RecordingOpener::Record record = RecordingOpener::read(out.path());
    if (program) {
        QCOMPARE(record.program, path);
        QCOMPARE(record.args, QList<QByteArray>());
    } else {
        QCOMPARE(record.args, QList<QByteArray> { argument });
    }
    QVERIFY(!QFile::exists(PwnedMarker));
}

QTEST_APPLESS_MAIN(TestHostileLinuxBackend)
#include "tst_hostilelinuxbackend.moc"
