// SPDX-License-Identifier: MIT
// Every hostile text as the file the desktop Linux backend opens, with a recording opener first on PATH.
#include "execplatform.h"
#include "executil.h"
#include "hostileinputs.h"
#include "recordingopener.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Where the table's command substitutions would leave their trace if anything ran them.
const QString PwnedMarker = QStringLiteral("/tmp/tavrin-pwned");

} // namespace

class TestHostileLinuxBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensAsOneArgument_data();
    void opensAsOneArgument();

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

void TestHostileLinuxBackend::opensAsOneArgument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("argument");
    for (const HostileInput& input : HostileInputs()) {
        QByteArray argument = QByteArray::fromStdString(input.bytes);
        // Program arguments are C strings: a name with a NUL arrives cut at its first NUL, and what follows
        // is dropped, never passed as a further argument.
        const qsizetype nul = argument.indexOf('\0');
        if (nul >= 0) {
            argument.truncate(nul);
        }
        // The backend's one rewrite: a relative name starting with "-" would be read as an option.
        if (argument.startsWith('-')) {
            argument.prepend("./");
        }
        QTest::newRow(input.name.c_str()) << QByteArray::fromStdString(input.bytes) << argument;
    }
}

void TestHostileLinuxBackend::opensAsOneArgument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, argument);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    RecordingOpener::recordInto(out.path());

    const TExecHandle handle = ExecFile(0, "open", bytes.toStdString(), "", "", 1);
    QVERIFY(handle != 0);
    CloseExecHandle(handle);

    QTRY_VERIFY_WITH_TIMEOUT(RecordingOpener::finished(out.path()), 10000);
    QCOMPARE(RecordingOpener::read(out.path()).args, QList<QByteArray> { argument });
    QVERIFY(!QFile::exists(PwnedMarker));
}

QTEST_APPLESS_MAIN(TestHostileLinuxBackend)
#include "tst_hostilelinuxbackend.moc"
