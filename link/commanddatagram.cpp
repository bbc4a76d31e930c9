/*
 * Sorts received datagrams by their first byte, and builds and recognises the finish datagram.
 * Routing checks the length of a stored-settings reply only, so whatever handles another kind must
 * not assume that anything follows the kind byte.
 */
#include "commanddatagram.h"

ReplyRoute routeReply(const QByteArray &datagram)
{
    // Converted to unsigned because char may be signed, and 254 would then compare as -2. The 0
    // for an empty datagram matches no case and is dropped.
    const quint8 kind = datagram.isEmpty() ? 0 : quint8(datagram.at(0));
    switch (kind) {
    case Peer::StoredSettings:
        return isStoredSettingsReply(datagram) ? ReplyRoute::StoredSettings : ReplyRoute::Drop;
    case Peer::NewSettingsAck:
        return ReplyRoute::NewSettingsAck;
    case Peer::FileTransferStartAck:
        return ReplyRoute::FileTransferStartAck;
    case Peer::FileTransferEndAck:
        return ReplyRoute::FileTransferEndAck;
    case Peer::FileDataAck:
        return ReplyRoute::FileDataAck;
    case Peer::FinishAck:
        return ReplyRoute::FinishAck;
    default:
        return ReplyRoute::Drop;
    }
}

bool isStoredSettingsReply(const QByteArray &datagram)
{
    return !datagram.isEmpty() && quint8(datagram.at(0)) == Peer::StoredSettings
           && datagram.size() >= Peer::MinStoredSettingsLength;
}

QByteArray finishDatagram(Peer::Kind kind)
{
    QByteArray datagram(1, char(kind));
    datagram.append(Peer::FinishTag.data(), int(Peer::FinishTag.size()));
    return datagram;
}

bool carriesFinishTag(const QByteArray &datagram)
{
    return datagram.size() == Peer::FinishLength
           && datagram.mid(1) == QByteArray(Peer::FinishTag.data(), int(Peer::FinishTag.size()));
}

QString kindInHex(const QByteArray &datagram)
{
    // No prefix or padding: 254 gives "fe" and 4 gives "4".
    return QString::number(quint8(datagram.at(0)), 16);
}
