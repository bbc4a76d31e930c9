// Word and byte order of a 32-bit value carried in two Modbus registers, held
// as a BytePosition wherever it is used (the window's bytePosition, the
// command line's --order): entry j is where byte j of the pair, as received,
// goes in a little-endian 4-byte buffer.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

using BytePosition = std::array<int, 4>;

// The map for the two choices of the form (low word first, low byte first).
BytePosition bytePositionFor(bool lowWordFirst, bool lowByteFirst);

// The 32-bit pattern of the four received bytes of one register pair.
quint32 registerPairBits(const char *pair, const BytePosition &positions);

// The inverse, as a server sends it: the four bytes on the wire for a pattern.
QByteArray registerPairBytes(quint32 bits, const BytePosition &positions);
