/*
 * Holds at most one transfer, moving from start through chunks and end to commit. A pending file
 * with the complete flag unset takes chunks; once the flag is set, it can only be committed or
 * discarded. Every path out goes through discard(), which resets file, byte count and flag
 * together.
 */
#include "filereceiver.h"

#include "link/peercontract.h"
#include "update/transferdatagrams.h"

#include <QDir>
#include <QSaveFile>

FileReceiver::FileReceiver(const QString &directory) : directory(directory) {}

FileReceiver::~FileReceiver() = default;

QString FileReceiver::storedFileName(const QByteArray &targetPath) const
{
    // The path must equal a known target exactly; only its last component is kept, so "/a/b/tool"
    // would become "tool" in the directory.
    for (const char *target : {Peer::SoftwareTargetPath, Peer::FactoryResetToolTargetPath}) {
        if (targetPath == target) {
            const QString name = QString::fromLatin1(target).section(QLatin1Char('/'), -1);
            return QDir(directory).filePath(name);
        }
    }
    return QString();
}

bool FileReceiver::start(const QByteArray &datagram)
{
    // Runs before the datagram is checked, so even a refused start ends the earlier transfer.
    discard();
    const std::optional<QByteArray> targetPath = transferPayload(datagram);
    if (!targetPath)
        return false;
    const QString fileName = storedFileName(*targetPath);
    if (fileName.isEmpty())
        return false;
    pending = std::make_unique<QSaveFile>(fileName);
    // The directory must exist before open(), which creates the temporary file there.
    if (!QDir().mkpath(directory) || !pending->open(QIODevice::WriteOnly)) {
        discard();
        return false;
    }
    return true;
}

bool FileReceiver::append(const QByteArray &datagram)
{
    if (!pending || complete)
        return false;
    const std::optional<QByteArray> chunk = transferPayload(datagram);
    if (!chunk)
        return false;
    const qint64 length = chunk->size();
    // A chunk that is empty, too large or would exceed the total limit is refused, but the
    // transfer stays open with its count unchanged.
    if (length < 1 || length > Peer::MaxChunkSize || received + length > Peer::MaxTransferFileSize)
        return false;
    // A short write leaves the file's contents unreliable, so the whole transfer is dropped.
    if (pending->write(*chunk) != length) {
        discard();
        return false;
    }
    received += length;
    return true;
}

bool FileReceiver::end()
{
    if (!pending || complete)
        return false;
    // No further chunk is taken; the data stays in the temporary file until
    // the commit.
    complete = pending->flush();
    if (!complete)
        discard();
    return complete;
}

FileReceiver::Commit FileReceiver::commit()
{
    if (!pending)
        return Commit::NothingPending;
    if (!complete)
        return Commit::Unfinished;
    const bool committed = pending->commit();
    discard();
    return committed ? Commit::Committed : Commit::Failed;
}

void FileReceiver::discard()
{
    // Destroying an uncommitted QSaveFile removes its temporary file and
    // leaves the target as it was.
    pending.reset();
    received = 0;
    complete = false;
}
