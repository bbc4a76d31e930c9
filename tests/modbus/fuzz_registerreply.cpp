// Any reply through the reply matcher, the status and the register decoder.
// The first byte picks the word and byte order and the number of
// descriptors, the next ones their types; the rest is what the server sent,
// read in place so that a read past its end is caught. Only a frame that
// answers the request may be taken, no status may read beyond the frame,
// and only pairs that lie wholly inside it may decode.
#include "modbus/registerframe.h"
#include "modbus/replyframe.h"
#include "modbus/replymatch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int control = data[0];
    const BytePosition positions = bytePositionFor(control & 1, control & 2);
    const int count = control >> 2;
    size_t offset = 1;
    QList<qint32> types;
    for (int k = 0; k < count; ++k)
        types.append(offset < size ? qint32(data[offset++] % 3) : 0);
    const QByteArrayView received(reinterpret_cast<const char *>(data + offset),
                                  qsizetype(size - offset));

    const QByteArray request = readHoldingRegistersRequest(0, 2 * count, quint8(control));
    const ReadStatus partStatus = readStatus(received, 2 * count, true);
    if (partStatus == ReadStatus::Exception && !exceptionCode(received))
        std::abort();
    QByteArray stream = received.toByteArray();
    const std::optional<QByteArray> answer = takeAnswer(stream, request);
    const QByteArrayView reply = answer ? QByteArrayView(*answer) : answerSoFar(stream, request);
    if (!reply.isEmpty() && !answersRequest(reply, request))
        std::abort();
    const ReadStatus status = readStatus(reply, 2 * count, !answer);
    if (status == ReadStatus::Ok && reply.size() < RegisterFrame::DataOffset + 4 * qsizetype(count))
        std::abort();

    const QStringList texts = decodeRegisterValues(received, positions, types);
    const qsizetype complete =
        received.size() < RegisterFrame::DataOffset
            ? 0
            : (received.size() - RegisterFrame::DataOffset) / RegisterFrame::PairLength;
    if (texts.size() != qMin<qsizetype>(complete, types.size()))
        std::abort();
    return 0;
}
