// The Modbus TCP Read Holding Registers exchange as the monitor speaks it:
// the request it sends and the register values it takes from a reply.
#pragma once

#include "modbus/byteposition.h"
#include "modbus/modbuswire.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace RegisterFrame {
constexpr int RequestLength = 12;
using ModbusWire::DataOffset;
constexpr int PairLength = 4;
// The reply to a 64-register read, that is, to 32 register pairs.
constexpr int ExpectedReplyLength = DataOffset + 32 * PairLength;
// The reply to a read of one register pair.
constexpr int SinglePairReplyLength = DataOffset + PairLength;
// Descriptors of this type hold a float; every other type a signed integer.
constexpr qint32 FloatType = 1;
} // namespace RegisterFrame

// The 12-byte request: transaction 0, the unit, function 3, the starting
// address, and a quantity of which only the low byte is sent. The
// connection that sends it sets its transaction (see ModbusConnection).
QByteArray readHoldingRegistersRequest(int baseAddress, int quantity, quint8 unit = 0);

// Register pair k of a reply, or nothing when the reply ends before it.
std::optional<quint32> replyRegisterPair(QByteArrayView reply, int k,
                                         const BytePosition &positions);

// The displayed text of a register pair: a float in 'g' form with 6
// significant digits for FloatType, otherwise a signed decimal integer.
QString formatRegisterValue(quint32 bits, qint32 type);

// The texts of the leading descriptors, one per type, whose four bytes all
// arrived; the list is shorter than types when the reply was cut short.
QStringList decodeRegisterValues(QByteArrayView reply, const BytePosition &positions,
                                 const QList<qint32> &types);
