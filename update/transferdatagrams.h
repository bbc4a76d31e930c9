// The datagrams a file transfer sends to the Converter. Their 16-bit length
// fields are big-endian; one byte per path character.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The kind byte and the 16-bit length in front of a FileTransferStart's path
// and a FileData's chunk.
constexpr int TransferHeaderLength = 3;

// Opens a transfer for the given path on the Converter. A character beyond
// Latin-1 cannot be sent and goes out as 0.
QByteArray fileTransferStartDatagram(const QString &targetPath);

// One chunk of the file, unchanged; the caller keeps it within
// Peer::MaxChunkSize and never sends an empty one.
QByteArray fileDataDatagram(const QByteArray &chunk);

// Tells the Converter that the file is complete.
QByteArray fileTransferEndDatagram();

// The path or chunk of a FileTransferStart or FileData datagram, as the
// Converter reads it; nothing when the declared length does not cover the
// rest of the datagram exactly.
std::optional<QByteArray> transferPayload(const QByteArray &datagram);
