// Files of the benchmarks: read whole, and kept in memory where the machine
// has a tmpfs, so that a flush measures the command or the link, not the disk.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A QTemporaryDir template named after the benchmark, in /dev/shm where
// that is a writable folder.
inline QString memoryBackedTemplate(const QString &benchmark)
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return QDir(base).filePath(benchmark + QStringLiteral("-XXXXXX"));
}
