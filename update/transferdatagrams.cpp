/*
 * Builds a transfer's datagrams and takes their payload out again. withLength() writes the header
 * that transferPayload() checks; the end message is a kind byte alone, too short for that check,
 * and gives nothing.
 */
#include "transferdatagrams.h"

#include "link/peercontract.h"

namespace {
QByteArray withLength(Peer::Kind kind, int length)
{
    QByteArray datagram;
    datagram.reserve(TransferHeaderLength + length);
    datagram.append(char(kind));
    // High byte first: 1000 goes out as 03 E8. Just 16 bits are kept, so the length must not
    // exceed 65535.
    datagram.append(char((length >> 8) & 0xFF));
    datagram.append(char(length & 0xFF));
    return datagram;
}
} // namespace

QByteArray fileTransferStartDatagram(const QString &targetPath)
{
    QByteArray datagram = withLength(Peer::FileTransferStart, int(targetPath.size()));
    // An unsendable character still takes its byte, since the header has already declared one per
    // character.
    for (const QChar character : targetPath)
        datagram.append(character.unicode() <= 0xFF ? char(character.unicode()) : '\0');
    return datagram;
}

QByteArray fileDataDatagram(const QByteArray &chunk)
{
    // Appended into the room withLength() reserved, so each chunk is copied once.
    QByteArray datagram = withLength(Peer::FileData, int(chunk.size()));
    datagram.append(chunk);
    return datagram;
}

QByteArray fileTransferEndDatagram() { return QByteArray(1, char(Peer::FileTransferEnd)); }

std::optional<QByteArray> transferPayload(const QByteArray &datagram)
{
    if (datagram.size() < TransferHeaderLength)
        return std::nullopt;
    // Without quint8, a byte from 0x80 up could be sign-extended and spoil the length.
    const int length = (quint8(datagram.at(1)) << 8) | quint8(datagram.at(2));
    if (datagram.size() != TransferHeaderLength + length)
        return std::nullopt;
    return datagram.mid(TransferHeaderLength);
}
