// SPDX-License-Identifier: MIT
// Every hostile text as the file the desktop Linux backend opens, with a recording opener first on PATH.
#include "execplatform.h"
#include "executil.h"
#include "hostileinputs.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each argument to a file of its own, byte for byte (printf '%s' adds nothing), then the count, then the
// marker the test waits for. Written with quoted expansions only: the recorder must not interpret either.
const char* const RecorderScript = R"(#!/bin/sh
out="$TAVRIN_OPENER_RECORD"
i=0
for a in "$@"; do
    i=$((i + 1))
    printf '%s' "$a" > "$out/arg$i"
done
echo "$#" > "$out/argc"
: > "$out/done"
)";

// Where the table's command substitutions would leave their trace if anything ran them.
const QString PwnedMarker = QStringLiteral("/tmp/tavrin-pwned");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    QTemporaryDir m_bin;
    QByteArray m_oldPath;
};

void TestHostileLinuxBackend::initTestCase()
{
    QVERIFY(m_bin.isValid());
    QFile script(m_bin.filePath("xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(RecorderScript);
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ":" + m_oldPath);
    QFile::remove(PwnedMarker);
}

void TestHostileLinuxBackend::cleanupTestCase()
{
    qputenv("PATH", m_oldPath);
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
    qputenv("TAVRIN_OPENER_RECORD", QFile::encodeName(out.path()));

    const TExecHandle handle = ExecFile(0, "open", bytes.toStdString(), "", "", 1);
    QVERIFY(handle != 0);
    CloseExecHandle(handle);

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out.filePath("done")), 10000);
    QCOMPARE(readAll(out.filePath("argc")), QByteArray("1\n"));
    QCOMPARE(readAll(out.filePath("arg1")), argument);
    QVERIFY(!QFile::exists(PwnedMarker));
}

QTEST_APPLESS_MAIN(TestHostileLinuxBackend)
#include "tst_hostilelinuxbackend.moc"
