// The datagrams a file transfer sends to the Converter. Their 16-bit length
// fields are big-endian; one byte per path character.
#pragma once

#include <QByteArray>
#include <QString>

// Opens a transfer for the given path on the Converter. A character beyond
// Latin-1 cannot be sent and goes out as 0.
QByteArray fileTransferStartDatagram(const QString &targetPath);

// One chunk of the file, unchanged; the caller keeps it within
// Peer::MaxChunkSize and never sends an empty one.
QByteArray fileDataDatagram(const QByteArray &chunk);

// Tells the Converter that the file is complete.
QByteArray fileTransferEndDatagram();
