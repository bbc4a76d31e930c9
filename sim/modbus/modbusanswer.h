// What the simulated Converter's Modbus TCP endpoint makes of the bytes a
// client sends: where a request frame ends, whether it is one at all, and the
// reply to it. It serves every unit identifier and only function 3.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace ModbusRequestFrame {
// The length field counts the unit identifier and the PDU: at least a unit
// and a function code, at most what fits in Modbus TCP's 260-byte frame.
constexpr int MinLengthField = 2;
constexpr int MaxLengthField = 254;
} // namespace ModbusRequestFrame

struct RequestFrameCheck {
    enum Verdict {
        Incomplete,
        // Not a Modbus TCP frame (protocol identifier not 0, or a length
        // field out of range): nothing after it can be framed either.
        Malformed,
        Whole,
    };
    Verdict verdict = Incomplete;
    // The whole frame's length, for Whole.
    qsizetype length = 0;
};

// Looks at the frame that `received` starts with.
RequestFrameCheck checkRequestFrame(QByteArrayView received);

// The reply frame to one whole request frame, its transaction and unit
// identifiers echoed. Function 3 reads `registers`; a quantity outside 1 to
// 125 answers exception 3, a range beyond the registers exception 2; every
// other function, writes included, answers exception 1.
QByteArray answerRequest(QByteArrayView request, const QList<quint16> &registers);
