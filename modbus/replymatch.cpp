/*
 * Picks the answer to one request out of a stream of received frames. takeAnswer cuts whole frames
 * off the buffer until answersRequest accepts one, and answerSoFar applies the same test to a
 * frame still arriving. The request must already carry the transaction identifier it was sent
 * with.
 */
#include "modbus/replymatch.h"

#include "modbus/registerframe.h"
#include "modbus/replyframe.h"

#include <QtEndian>

namespace {
// The quantity field of a request, bytes 10 and 11.
constexpr int QuantityOffset = 10;

bool sameBytes(QByteArrayView a, QByteArrayView b, int offset, int length)
{
    return a.sliced(offset, length) == b.sliced(offset, length);
}
} // namespace

bool answersRequest(QByteArrayView frame, QByteArrayView request)
{
    // Also guards the fixed offsets below, since sliced and indexing need them in range.
    if (frame.size() < RegisterFrame::DataOffset || request.size() < RegisterFrame::RequestLength)
        return false;
    // Transaction and protocol identifiers, then the unit.
    if (!sameBytes(frame, request, 0, ReplyFrame::LengthFieldOffset)
        || frame[ReplyFrame::UnitOffset] != request[ReplyFrame::UnitOffset])
        return false;
    const quint8 function = quint8(request[ReplyFrame::FunctionOffset]);
    const quint8 answered = quint8(frame[ReplyFrame::FunctionOffset]);
    // Function 3 is refused as 0x83. Byte 8 is then the exception code, so it must not be compared
    // as a byte count.
    if (answered == (function | ReplyFrame::ExceptionBit))
        return true;
    const int quantity = qFromBigEndian<quint16>(request.data() + QuantityOffset);
    // A request for 124 registers accepts only a byte count of 248.
    return answered == function && quint8(frame[ReplyFrame::ByteCountOffset]) == 2 * quantity;
}

std::optional<QByteArray> takeAnswer(QByteArray &received, QByteArrayView request)
{
    // A whole frame is at least 6 bytes long, so each pass shortens the buffer and the loop ends.
    while (isWholeReply(received)) {
        const qsizetype length = wholeReplyLength(received);
        const QByteArray frame = received.first(length);
        // Removed before the test, so a frame that answers something else is dropped and bytes
        // after the answer stay.
        received.remove(0, length);
        if (answersRequest(frame, request))
            return frame;
    }
    return std::nullopt;
}

QByteArrayView answerSoFar(QByteArrayView received, QByteArrayView request)
{
    return answersRequest(received, request) ? received : QByteArrayView();
}
