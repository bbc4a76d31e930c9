// The assistant's side of the command datagrams that carry no record: which
// handler a received datagram goes to, and the finish exchange.
#pragma once

#include "peercontract.h"

#include <QByteArray>
#include <QString>

// Where the window sends a datagram from the Converter.
enum class ReplyRoute {
    Drop,
    StoredSettings,
    NewSettingsAck,
    FileTransferStartAck,
    FileTransferEndAck,
    FileDataAck,
    FinishAck,
};

// By the kind byte (0 for an empty datagram); a StoredSettings reply shorter
// than the record is dropped, every other reply is taken at any length.
ReplyRoute routeReply(const QByteArray &datagram);

// A StoredSettings reply long enough to hold the record; a shorter one is
// no reply at all, for the window and quorvelctl alike.
bool isStoredSettingsReply(const QByteArray &datagram);

// The kind byte (Finish or FinishAck) followed by the finish tag.
QByteArray finishDatagram(Peer::Kind kind);

// Exactly the kind byte and the three tag bytes; the kind is not examined.
bool carriesFinishTag(const QByteArray &datagram);

// The kind byte in base 16, as the acknowledgement traces show it. The
// dispatch hands over only non-empty datagrams.
QString kindInHex(const QByteArray &datagram);
