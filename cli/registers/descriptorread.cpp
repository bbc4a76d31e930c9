/*
 * Reads the registers of a descriptor list block by block over the caller's connection and joins
 * the blocks into one RegisterRead. The first failed block sets the status, the response times add
 * up, and takePairs puts the received bytes at their place in the whole read. Values are decoded
 * later, by bits with a chosen order, and then made into log text or JSON.
 */
#include "registers/descriptorread.h"

#include "modbus/exceptionname.h"
#include "modbus/net/modbusexchange.h"
#include "modbus/net/registerread.h"
#include "modbus/registerframe.h"

#include <cstring>

namespace {

QString statusText(const RegisterBlockRead &read)
{
    switch (read.status) {
    case ReadStatus::Ok:
        return QStringLiteral("ok");
    case ReadStatus::NoConnection:
        return QStringLiteral("no connection");
    case ReadStatus::Timeout:
        return QStringLiteral("timeout");
    case ReadStatus::ShortReply:
        return QStringLiteral("short reply");
    case ReadStatus::Exception:
        return modbusExceptionText(exceptionCode(read.reply).value_or(0));
    }
    return QString();
}

// The pairs that a block's reply carried, at their place in the whole read.
void takePairs(const RegisterBlockRead &read, QList<QByteArray> &pairs)
{
    // The other statuses come with no register data to take; a short reply may still hold some
    // whole pairs.
    if (read.status != ReadStatus::Ok && read.status != ReadStatus::ShortReply)
        return;
    for (int j = 0; j < read.block.quantity / 2; ++j) {
        const qsizetype start =
            RegisterFrame::DataOffset + qsizetype(j) * RegisterFrame::PairLength;
        // The first test keeps mid inside the reply, the second keeps the index inside the list.
        // In a block with firstPair 60, j = 2 fills pairs[62].
        if (read.reply.size() >= start + RegisterFrame::PairLength
            && read.block.firstPair + j < pairs.size())
            pairs[read.block.firstPair + j] = read.reply.mid(start, RegisterFrame::PairLength);
    }
}

} // namespace

std::optional<quint32> RegisterRead::bits(int k, const BytePosition &order) const
{
    if (pairs.value(k).size() != RegisterFrame::PairLength)
        return std::nullopt;
    return registerPairBits(pairs.at(k).constData(), order);
}

RegisterRead readRegisters(ModbusConnection &connection, int descriptorCount, quint8 unit)
{
    RegisterRead read;
    read.started = QDateTime::currentDateTimeUtc();
    read.status = QStringLiteral("ok");
    // The list gets its full length of empty arrays first, because takePairs assigns by index and
    // skips what lies beyond the end.
    read.pairs.resize(descriptorCount);
    const int connectionsBefore = connection.connections();
    const QList<RegisterBlockRead> blocks =
        readDescriptorRegisters(connection, descriptorCount, unit);
    // The first connection is no reconnection: a count going from 0 to 1 gives false, from 1 to 2
    // gives true.
    read.reconnected = connectionsBefore > 0 && connection.connections() > connectionsBefore;
    for (const RegisterBlockRead &block : blocks) {
        // ok() holds until the first failure is stored, so later failures do not replace it.
        if (read.ok() && block.status != ReadStatus::Ok)
            read.status = statusText(block);
        // A negative time adds nothing, so the sum stays unset until a block has a time: 12.5 and
        // 7.5 give 20.
        if (block.responseMs >= 0)
            read.responseMs = read.responseMs.value_or(0) + block.responseMs;
        takePairs(block, read.pairs);
    }
    return read;
}

QString registerLogValue(quint32 bits, qint32 type)
{
    if (type == RegisterFrame::FloatType) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // Nine significant digits read back as the same float.
        return QString::number(double(value), 'g', 9);
    }
    return QString::number(qint32(bits));
}

QJsonValue registerJsonValue(quint32 bits, qint32 type)
{
    const QString text = registerLogValue(bits, type);
    // The number is parsed back from the log's text so that both outputs agree: the float nearest
    // 0.1 becomes 0.100000001 in either.
    const double value = text.toDouble();
    return qIsFinite(value) ? QJsonValue(value) : QJsonValue(text);
}
