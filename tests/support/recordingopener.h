// SPDX-License-Identifier: MIT
// A stand-in for the desktop's opener, put first on PATH, that records how it was started. Header-only:
// the support library itself stays free of Qt.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

class RecordingOpener
{
public:
    struct Record
    {
        QList<QByteArray> args;
        QByteArray cwd;
        QList<QByteArray> fds;
    };

    // Writes the recorder as `xdg-open` into a folder of its own and puts that folder first on PATH.
    bool install()
    {
        QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
        if (!m_bin.isValid() || !script.open(QIODevice::WriteOnly)) {
            return false;
        }
        script.write(Script);
        script.close();
        m_oldPath = qgetenv("PATH");
        putFirstOnPath();
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void putFirstOnPath() const
    {
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ":" + m_oldPath);
    }

    void restorePath() const
    {
        qputenv("PATH", m_oldPath);
    }

    // The next start writes its record into `folder` (TAVRIN_OPENER_RECORD); "done" appears last.
    static void recordInto(const QString& folder)
    {
        qputenv("TAVRIN_OPENER_RECORD", QFile::encodeName(folder));
    }

    static bool finished(const QString& folder)
    {
        return QFile::exists(folder + QStringLiteral("/done"));
    }

    static Record read(const QString& folder)
    {
        Record record;
        const int argc = readAll(folder + QStringLiteral("/argc")).trimmed().toInt();
        for (int i = 1; i <= argc; ++i) {
            record.args.append(readAll(folder + QStringLiteral("/arg%1").arg(i)));
        }
        record.cwd = readAll(folder + QStringLiteral("/cwd"));
        record.cwd.chop(1);
        record.fds = readAll(folder + QStringLiteral("/fds")).split('\n');
        record.fds.removeAll(QByteArray());
        return record;
    }

private:
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each argument to a file of its own, byte for byte (printf '%s' adds nothing), then the count, the
    // working directory and the descriptors the shell holds, and last the marker. Quoted expansions only:
    // the recorder must not interpret what it records.
    static constexpr const char* Script = R"(#!/bin/sh
out="$TAVRIN_OPENER_RECORD"
i=0
for a in "$@"; do
    i=$((i + 1))
    printf '%s' "$a" > "$out/arg$i"
done
echo "$#" > "$out/argc"
pwd -P > "$out/cwd"
ls /proc/$$/fd > "$out/fds"
: > "$out/done"
)";

    QTemporaryDir m_bin;
    QByteArray m_oldPath;
};
