/*
 * Judges reply bytes by length and function code alone; whether they belong to a given request is
 * not checked here. readStatus builds on the other functions: first whole or not, then exception,
 * then enough data.
 */
#include "modbus/replyframe.h"

#include "modbus/registerframe.h"

#include <QtEndian>

qsizetype wholeReplyLength(QByteArrayView received)
{
    // Tested before the length field, so an exception counts as 9 bytes whatever that field says.
    if (received.size() > ReplyFrame::FunctionOffset
        && (received[ReplyFrame::FunctionOffset] & ReplyFrame::ExceptionBit))
        return ReplyFrame::ExceptionLength;
    if (received.size() < ReplyFrame::LengthFieldEnd)
        return 0;
    // For 124 registers the field holds 3 + 248 = 251, which makes a frame of 257 bytes.
    return ReplyFrame::LengthFieldEnd
           + qFromBigEndian<quint16>(received.data() + ReplyFrame::LengthFieldEnd - 2);
}

bool isWholeReply(QByteArrayView received)
{
    const qsizetype whole = wholeReplyLength(received);
    return whole > 0 && received.size() >= whole;
}

ReadStatus readStatus(QByteArrayView reply, int quantity, bool timedOut)
{
    if (!isWholeReply(reply))
        return timedOut ? ReadStatus::Timeout : ReadStatus::ShortReply;
    // Has to come before the size check, which a 9-byte exception would fail as a short reply.
    if (exceptionCode(reply))
        return ReadStatus::Exception;
    // A length field below 3 makes a whole frame without a byte count.
    if (reply.size() < RegisterFrame::DataOffset + 2 * qsizetype(quantity))
        return ReadStatus::ShortReply;
    return ReadStatus::Ok;
}

std::optional<quint8> exceptionCode(QByteArrayView reply)
{
    if (reply.size() < ReplyFrame::ExceptionLength
        || !(reply[ReplyFrame::FunctionOffset] & ReplyFrame::ExceptionBit))
        return std::nullopt;
    return quint8(reply[ReplyFrame::ExceptionCodeOffset]);
}
