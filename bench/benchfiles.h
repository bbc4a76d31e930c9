// Files of the benchmarks: read whole, and kept in memory where the machine
// has a tmpfs, so that a flush measures the command or the link, not the disk.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

// `size` random bytes (at least 4) written to `fileName`, as an executable
// to send that no compression or cache can shorten; the bytes.
inline QByteArray writeRandomFile(const QString &fileName, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
        qFatal("cannot write %s", qPrintable(fileName));
    return bytes;
}
