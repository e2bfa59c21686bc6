// SPDX-License-Identifier: MIT
// A stand-in for the desktop's opener, put first on PATH, that records how it was started; the same script
// also stands in for a program the launcher starts itself. Header-only: the support library itself stays
// free of Qt.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class RecordingOpener
{
public:
    struct Record
    {
        QByteArray program; // the path it was started by
        QList<QByteArray> args;
        QByteArray cwd;
        QList<QByteArray> fds;
        qint64 pid = 0;
        qint64 sid = 0; // the session it runs in
    };

    // Writes the recorder as `xdg-open` into a folder of its own and puts that folder first on PATH.
    bool install()
    {
        if (!m_bin.isValid() || !writeScript(QFile::encodeName(m_bin.filePath(QStringLiteral("xdg-open"))))) {
            return false;
        }
        m_oldPath = qgetenv("PATH");
        putFirstOnPath();
        return true;
    }

    // Writes the recorder as a new script at `path`, byte for byte whatever the name holds, with `mode`.
    static bool writeScript(const QByteArray& path, mode_t mode = 0700)
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            return false;
        }
        const auto length = static_cast<ssize_t>(std::strlen(Script));
        const bool written = ::write(fd, Script, static_cast<size_t>(length)) == length;
        return ::close(fd) == 0 && written && ::chmod(path.constData(), mode) == 0;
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
        record.program = readAll(folder + QStringLiteral("/arg0"));
        const int argc = readAll(folder + QStringLiteral("/argc")).trimmed().toInt();
        for (int i = 1; i <= argc; ++i) {
            record.args.append(readAll(folder + QStringLiteral("/arg%1").arg(i)));
        }
        record.cwd = readAll(folder + QStringLiteral("/cwd"));
        record.cwd.chop(1);
        record.fds = readAll(folder + QStringLiteral("/fds")).split('\n');
        record.fds.removeAll(QByteArray());
        record.pid = readAll(folder + QStringLiteral("/pid")).trimmed().toLongLong();
        record.sid = readAll(folder + QStringLiteral("/sid")).trimmed().toLongLong();
        return record;
    }

private:
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The path it was started by and each argument to a file of its own, byte for byte (printf '%s' adds
    // nothing), then the count, the working directory, the descriptors the shell holds, its process and
    // session ids (the fourth field after the name in /proc's stat, which ends with ") "), and last the
    // marker. Quoted expansions only: the recorder must not interpret what it records.
    static constexpr const char* Script = R"(#!/bin/sh
out="$TAVRIN_OPENER_RECORD"
printf '%s' "$0" > "$out/arg0"
i=0
for a in "$@"; do
    i=$((i + 1))
    printf '%s' "$a" > "$out/arg$i"
done
echo "$#" > "$out/argc"
pwd -P > "$out/cwd"
ls /proc/$$/fd > "$out/fds"
echo $$ > "$out/pid"
sed 's/.*) //' /proc/$$/stat | cut -d' ' -f4 > "$out/sid"
: > "$out/done"
)";

    QTemporaryDir m_bin;
    QByteArray m_oldPath;
};
