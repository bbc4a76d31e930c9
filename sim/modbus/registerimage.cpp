/*
 * Flattens descriptors into the words a Modbus read returns, by list position and without looking
 * at their addresses. Each value becomes 32 bits, which registerPairBytes puts in the wanted order
 * before they are split into two words.
 */
#include "modbus/registerimage.h"

#include "modbus/registerframe.h"

#include <QtGlobal>

#include <cstring>

namespace {
quint32 valueBits(const RegisterDescriptor &descriptor)
{
    if (descriptor.type == RegisterFrame::FloatType) {
        quint32 bits;
        std::memcpy(&bits, &descriptor.value, sizeof bits);
        return bits;
    }
    // Converting an out-of-range value to qint32 is undefined, hence the clamp. It is done in
    // double because float would round 2147483647 up to 2147483648.
    const double clamped = qBound(-2147483648.0, double(descriptor.value), 2147483647.0);
    return quint32(qint32(clamped));
}
} // namespace

QList<quint16> holdingRegisterWords(const QList<RegisterDescriptor> &registers,
                                    const BytePosition &positions)
{
    QList<quint16> words;
    words.reserve(2 * registers.size());
    for (const RegisterDescriptor &descriptor : registers) {
        const QByteArray pair = registerPairBytes(valueBits(descriptor), positions);
        words.append(quint16(quint8(pair[0]) << 8 | quint8(pair[1])));
        words.append(quint16(quint8(pair[2]) << 8 | quint8(pair[3])));
    }
    return words;
}
