/*
 * Frames and answers Modbus TCP requests held in memory, with no socket and no state of its own.
 * checkRequestFrame has to report a frame Whole first; answerRequest then takes just that frame,
 * since it indexes the header and function code without checking the size. The helpers build the
 * reply's PDU, and answerRequest puts a header made from the request's in front of it.
 */
#include "modbus/modbusanswer.h"

#include "modbus/modbuswire.h"

#include <QtEndian>

namespace {
using ModbusWire::FunctionOffset;
using ModbusWire::LengthFieldOffset;
using ModbusWire::MaxReadQuantity;
using ModbusWire::ReadHoldingRegisters;
// Function code, starting address and quantity.
constexpr int ReadRequestPduLength = 5;

enum ExceptionCode : char {
    IllegalFunction = 1,
    IllegalDataAddress = 2,
    IllegalDataValue = 3,
};

quint16 wordAt(QByteArrayView bytes, qsizetype offset)
{
    return qFromBigEndian<quint16>(bytes.data() + offset);
}

void appendWord(QByteArray &bytes, quint16 word)
{
    bytes.append(char(word >> 8)).append(char(word & 0xff));
}

// An exception PDU is two bytes, the function code with its high bit set and then the reason:
// function 3 with a bad address gives 0x83 0x02.
QByteArray exception(quint8 function, ExceptionCode code)
{
    return QByteArray().append(char(function | ModbusWire::ExceptionBit)).append(code);
}

QByteArray readHoldingRegisters(QByteArrayView pdu, const QList<quint16> &registers)
{
    // Checked before the words at offsets 1 and 3 are read, which a shorter PDU would not hold.
    if (pdu.size() != ReadRequestPduLength)
        return exception(ReadHoldingRegisters, IllegalDataValue);
    const int start = wordAt(pdu, 1);
    const int quantity = wordAt(pdu, 3);
    if (quantity < 1 || quantity > MaxReadQuantity)
        return exception(ReadHoldingRegisters, IllegalDataValue);
    // The sum is taken in int, so it cannot wrap at 16 bits: start 65535 with quantity 125 gives
    // 65660, not 124.
    if (start + quantity > registers.size())
        return exception(ReadHoldingRegisters, IllegalDataAddress);
    // The byte count has to fit one byte; the quantity limit ensures it, as 125 registers make
    // 250.
    QByteArray answer = QByteArray().append(char(ReadHoldingRegisters)).append(char(2 * quantity));
    for (int r = start; r < start + quantity; ++r)
        appendWord(answer, registers[r]);
    return answer;
}
} // namespace

RequestFrameCheck checkRequestFrame(QByteArrayView received)
{
    // The protocol identifier condemns a frame as soon as it has arrived.
    if (received.size() >= LengthFieldOffset && wordAt(received, ModbusWire::ProtocolOffset) != 0)
        return {RequestFrameCheck::Malformed};
    if (received.size() < ModbusWire::LengthFieldEnd)
        return {RequestFrameCheck::Incomplete};
    const int length = wordAt(received, LengthFieldOffset);
    if (length < ModbusRequestFrame::MinLengthField || length > ModbusRequestFrame::MaxLengthField)
        return {RequestFrameCheck::Malformed};
    // The length field counts the bytes after itself: a read request carries 6 there and is 12
    // bytes long.
    const qsizetype whole = ModbusWire::LengthFieldEnd + length;
    if (received.size() < whole)
        return {RequestFrameCheck::Incomplete};
    return {RequestFrameCheck::Whole, whole};
}

QByteArray answerRequest(QByteArrayView request, const QList<quint16> &registers)
{
    const quint8 function = quint8(request[FunctionOffset]);
    const QByteArrayView pdu = request.sliced(FunctionOffset);
    const QByteArray answer = function == ReadHoldingRegisters
                                  ? readHoldingRegisters(pdu, registers)
                                  : exception(function, IllegalFunction);
    QByteArray reply = request.first(LengthFieldOffset).toByteArray();
    // The added 1 counts the unit identifier, so a two-byte exception is sent with length 3.
    appendWord(reply, quint16(answer.size() + 1));
    reply.append(request[ModbusWire::HeaderLength - 1]);
    return reply + answer;
}
