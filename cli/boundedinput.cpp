/*
 * Reads a named file or standard input whole into memory, up to a cap in megabytes. Both entry
 * points open a QFile and hand it to readAtMost, which enforces the cap.
 */
#include "boundedinput.h"

#include "standardstream.h"

#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {
constexpr qint64 ChunkBytes = 64 * 1024;

Failure tooLarge(const QString &name, int mostMegabytes)
{
    return {ExitBadInput, QStringLiteral("%1 is larger than %2 MB").arg(name).arg(mostMegabytes)};
}

Failure cannotRead(const QString &name, const QFile &file)
{
    return {ExitBadInput, QStringLiteral("%1: cannot read: %2").arg(name, file.errorString())};
}

// Reads `file` to its end or to one byte past the cap, whichever comes
// first; a file that says its size is refused before a byte is read.
Result<QByteArray> readAtMost(QFile &file, const QString &name, int mostMegabytes)
{
    const qint64 most = mostMegabytes * InputCap::BytesPerMegabyte;
    // The position is subtracted because standard input may be a file that is already partly read.
    // A size that passes here proves nothing yet; the loop below still counts the bytes.
    if (!file.isSequential() && file.size() - file.pos() > most)
        return tooLarge(name, mostMegabytes);
    QByteArray content;
    while (content.size() <= most) {
        const qsizetype before = content.size();
        // The one byte past the cap tells a full input from one too large. At 1 MB, 16 chunks give
        // 1048576 bytes and the next read asks for 1: getting none returns the content, getting
        // one ends the loop and refuses it.
        const qint64 wanted = std::min(ChunkBytes, most + 1 - before);
        content.resize(before + qsizetype(wanted));
        const qint64 got = file.read(content.data() + before, wanted);
        if (got < 0)
            return cannotRead(name, file);
        // Cuts off the part of the chunk that was not filled. A pipe may deliver less than asked;
        // only a read of 0 bytes means the end.
        content.resize(before + qsizetype(got));
        if (got == 0)
            return content;
    }
    return tooLarge(name, mostMegabytes);
}
} // namespace

Result<QByteArray> readBoundedInput(const QString &fileName, int mostMegabytes)
{
    if (!namesStandardStream(fileName))
        return readBoundedFile(fileName, mostMegabytes);
    QFile file;
    if (!file.open(stdin, QIODevice::ReadOnly))
        return cannotRead(inputName(fileName), file);
    return readAtMost(file, inputName(fileName), mostMegabytes);
}

Result<QByteArray> readBoundedFile(const QString &fileName, int mostMegabytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(fileName, file);
    return readAtMost(file, fileName, mostMegabytes);
}
