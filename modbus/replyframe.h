// When a Modbus TCP reply has arrived whole, and what a finished exchange
// of one Read Holding Registers request amounted to.
#pragma once

#include "modbus/modbuswire.h"

#include <QByteArrayView>

#include <optional>

namespace ReplyFrame = ModbusWire;

// The length of the whole reply that `received` starts with: 9 once its
// function code shows an exception, otherwise what its length field says;
// 0 while too little has arrived to tell.
qsizetype wholeReplyLength(QByteArrayView received);

bool isWholeReply(QByteArrayView received);

enum class ReadStatus {
    Ok,
    NoConnection,
    // The reply was not whole when the wait for it ran out.
    Timeout,
    // The reply carries fewer registers than asked for, or the server closed
    // the connection before it was whole.
    ShortReply,
    // An exception reply; its code is the byte at ExceptionCodeOffset.
    Exception,
};

// The outcome of an exchange that connected: `reply` is the answer to a
// request of `quantity` registers as far as it came (see replymatch.h),
// `timedOut` whether the wait for it ran out before it was whole. A frame too
// short for the field that decides is a short reply; no byte beyond `reply`
// is read.
ReadStatus readStatus(QByteArrayView reply, int quantity, bool timedOut);

// The code of a whole exception reply; nothing for any other bytes.
std::optional<quint8> exceptionCode(QByteArrayView reply);
