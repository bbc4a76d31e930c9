#include "filereceiver.h"

#include "link/peercontract.h"

#include <QDir>
#include <QSaveFile>

namespace {
// The declared 16-bit length must cover the rest of the datagram exactly.
bool hasConsistentLength(const QByteArray &datagram)
{
    if (datagram.size() < 3)
        return false;
    const int length = (quint8(datagram.at(1)) << 8) | quint8(datagram.at(2));
    return datagram.size() == 3 + length;
}
} // namespace

FileReceiver::FileReceiver(const QString &directory) : directory(directory) {}

FileReceiver::~FileReceiver() = default;

QString FileReceiver::storedFileName(const QByteArray &targetPath) const
{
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
    discard();
    if (!hasConsistentLength(datagram))
        return false;
    const QString fileName = storedFileName(datagram.mid(3));
    if (fileName.isEmpty())
        return false;
    pending = std::make_unique<QSaveFile>(fileName);
    if (!QDir().mkpath(directory) || !pending->open(QIODevice::WriteOnly)) {
        discard();
        return false;
    }
    return true;
}

bool FileReceiver::append(const QByteArray &datagram)
{
    if (!pending || complete || !hasConsistentLength(datagram))
        return false;
    const qint64 length = datagram.size() - 3;
    if (length < 1 || length > Peer::MaxChunkSize || received + length > Peer::MaxTransferFileSize)
        return false;
    if (pending->write(datagram.constData() + 3, length) != length) {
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
