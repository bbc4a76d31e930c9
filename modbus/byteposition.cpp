/*
 * Builds a byte map from the two order choices and applies it in both directions between wire
 * bytes and a 32-bit pattern.
 */
#include "modbus/byteposition.h"

BytePosition bytePositionFor(bool lowWordFirst, bool lowByteFirst)
{
    if (lowWordFirst)
        return lowByteFirst ? BytePosition{0, 1, 2, 3} : BytePosition{1, 0, 3, 2};
    // With {3, 2, 1, 0}, received bytes 12 34 56 78 (hex) give 0x12345678.
    return lowByteFirst ? BytePosition{2, 3, 0, 1} : BytePosition{3, 2, 1, 0};
}

quint32 registerPairBits(const char *pair, const BytePosition &positions)
{
    std::array<quint8, 4> littleEndian = {};
    for (int j = 0; j < 4; ++j)
        littleEndian[positions[j]] = quint8(pair[j]);
    // Each byte is widened before its shift; a promoted int could overflow at << 24.
    return quint32(littleEndian[0]) | quint32(littleEndian[1]) << 8 | quint32(littleEndian[2]) << 16
           | quint32(littleEndian[3]) << 24;
}

QByteArray registerPairBytes(quint32 bits, const BytePosition &positions)
{
    QByteArray pair(4, '\0');
    for (int j = 0; j < 4; ++j)
        pair[j] = char(bits >> (8 * positions[j]));
    return pair;
}
