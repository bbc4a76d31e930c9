/*
 * Reads a Converter's registers in blocks and folds the block results into one RegisterRead.
 * readRegisters first makes an empty place for each descriptor; each block then adds its response
 * time and the pairs its reply carried, so a failed block leaves its places empty without
 * disturbing the others. Afterwards bits() turns a pair into a 32-bit pattern and registerLogValue
 * turns a pattern into text.
 */
#include "descriptorread.h"

#include "link/peercontract.h"
#include "modbus/registerframe.h"
#include "modbus/registerread.h"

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
        return QStringLiteral("exception %1")
            .arg(quint8(read.reply.at(ReplyFrame::ExceptionCodeOffset)));
    }
    return QString();
}

// The pairs that a block's reply carried, at their place in the whole read.
void takePairs(const RegisterBlockRead &read, QList<QByteArray> &pairs)
{
    // A short reply still counts for the whole pairs it brought; the other failures carry no
    // register data.
    if (read.status != ReadStatus::Ok && read.status != ReadStatus::ShortReply)
        return;
    // The quantity counts registers, two to a pair: 6 registers give j = 0, 1 and 2.
    for (int j = 0; j < read.block.quantity / 2; ++j) {
        const qsizetype start =
            RegisterFrame::DataOffset + qsizetype(j) * RegisterFrame::PairLength;
        if (read.reply.size() >= start + RegisterFrame::PairLength
            && read.block.firstPair + j < pairs.size())
            pairs[read.block.firstPair + j] = read.reply.mid(start, RegisterFrame::PairLength);
    }
}

} // namespace

std::optional<quint32> RegisterRead::bits(int k, const BytePosition &order) const
{
    // value() gives an empty array for a k outside the list, so an unread pair and a bad index
    // both end here.
    if (pairs.value(k).size() != RegisterFrame::PairLength)
        return std::nullopt;
    return registerPairBits(pairs.at(k).constData(), order);
}

RegisterRead readRegisters(const QHostAddress &converter, int descriptorCount, int timeoutMs)
{
    RegisterRead read;
    read.started = QDateTime::currentDateTimeUtc();
    read.status = QStringLiteral("ok");
    read.pairs.resize(descriptorCount);
    const QList<RegisterBlockRead> blocks =
        readDescriptorRegisters(converter.toString(), Peer::ModbusPort, descriptorCount,
                                ModbusTimeouts{timeoutMs, timeoutMs, timeoutMs});
    for (const RegisterBlockRead &block : blocks) {
        // The first block that fails names the status of the whole read; later blocks still add
        // their pairs.
        if (read.ok() && block.status != ReadStatus::Ok)
            read.status = statusText(block);
        // A negative time must not lower the sum, and responseMs stays unset until a block has a
        // time to add.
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
    // Taken as signed: 0xFFFFFFFF gives -1.
    return QString::number(qint32(bits));
}
