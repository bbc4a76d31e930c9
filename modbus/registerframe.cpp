/*
 * Builds the read request byte by byte and turns the data bytes of a reply into display text.
 * Decoding goes from pair to bits to text: replyRegisterPair checks the bounds and applies the
 * byte order, formatRegisterValue picks the number type.
 */
#include "modbus/registerframe.h"

#include <cstring>

QByteArray readHoldingRegistersRequest(int baseAddress, int quantity, quint8 unit)
{
    QByteArray request(RegisterFrame::RequestLength, '\0');
    // The length field counts the bytes after itself, 12 - 6 = 6; its high byte stays 0.
    request[ModbusWire::LengthFieldEnd - 1] =
        RegisterFrame::RequestLength - ModbusWire::LengthFieldEnd;
    request[ModbusWire::UnitOffset] = char(unit);
    request[ModbusWire::FunctionOffset] = char(ModbusWire::ReadHoldingRegisters);
    // The address goes high byte first: 300 is sent as 1, 44.
    request[8] = char(baseAddress / 256);
    request[9] = char(baseAddress % 256);
    request[11] = char(quantity % 256);
    return request;
}

std::optional<quint32> replyRegisterPair(QByteArrayView reply, int k, const BytePosition &positions)
{
    // Pair 1 starts at 9 + 4 = 13, so the reply needs at least 17 bytes.
    const qsizetype start = RegisterFrame::DataOffset + qsizetype(k) * RegisterFrame::PairLength;
    if (k < 0 || reply.size() < start + RegisterFrame::PairLength)
        return std::nullopt;
    return registerPairBits(reply.data() + start, positions);
}

QString formatRegisterValue(quint32 bits, qint32 type)
{
    if (type == RegisterFrame::FloatType) {
        float value;
        // Copies the bits unchanged: 0x3FC00000 gives 1.5, where a cast would convert the
        // integer's value.
        std::memcpy(&value, &bits, sizeof value);
        return QString::number(value, 'g', 6);
    }
    return QString::number(qint32(bits), 10);
}

QStringList decodeRegisterValues(QByteArrayView reply, const BytePosition &positions,
                                 const QList<qint32> &types)
{
    QStringList texts;
    for (int k = 0; k < types.size(); ++k) {
        const std::optional<quint32> bits = replyRegisterPair(reply, k, positions);
        // Stopping rather than skipping keeps text k matched to type k.
        if (!bits)
            break;
        texts.append(formatRegisterValue(*bits, types[k]));
    }
    return texts;
}
