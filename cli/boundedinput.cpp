#include "boundedinput.h"

#include "standardstream.h"

#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {
constexpr qint64 ChunkBytes = 64 * 1024;

QString tooLarge(const QString &name, int mostMegabytes)
{
    return QStringLiteral("%1 is larger than %2 MB").arg(name).arg(mostMegabytes);
}

QString cannotRead(const QString &name, const QFile &file)
{
    return QStringLiteral("%1: cannot read: %2").arg(name, file.errorString());
}

// Reads `file` to its end or to one byte past the cap, whichever comes
// first; a file that says its size is refused before a byte is read.
std::optional<QByteArray> readAtMost(QFile &file, const QString &name, int mostMegabytes,
                                     QString *error)
{
    const qint64 most = mostMegabytes * InputCap::BytesPerMegabyte;
    if (!file.isSequential() && file.size() - file.pos() > most) {
        *error = tooLarge(name, mostMegabytes);
        return std::nullopt;
    }
    QByteArray content;
    while (content.size() <= most) {
        const qsizetype before = content.size();
        const qint64 wanted = std::min(ChunkBytes, most + 1 - before);
        content.resize(before + qsizetype(wanted));
        const qint64 got = file.read(content.data() + before, wanted);
        if (got < 0) {
            *error = cannotRead(name, file);
            return std::nullopt;
        }
        content.resize(before + qsizetype(got));
        if (got == 0)
            return content;
    }
    *error = tooLarge(name, mostMegabytes);
    return std::nullopt;
}
} // namespace

std::optional<QByteArray> readBoundedInput(const QString &fileName, int mostMegabytes,
                                           QString *error)
{
    if (!namesStandardStream(fileName))
        return readBoundedFile(fileName, mostMegabytes, error);
    QFile file;
    if (!file.open(stdin, QIODevice::ReadOnly)) {
        *error = cannotRead(inputName(fileName), file);
        return std::nullopt;
    }
    return readAtMost(file, inputName(fileName), mostMegabytes, error);
}

std::optional<QByteArray> readBoundedFile(const QString &fileName, int mostMegabytes,
                                          QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = cannotRead(fileName, file);
        return std::nullopt;
    }
    return readAtMost(file, fileName, mostMegabytes, error);
}
