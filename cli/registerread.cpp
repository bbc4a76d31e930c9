/*
 * Reads the registers of a list of descriptors in one Modbus TCP exchange and turns the received
 * bytes into values. readRegisters uses a socket of its own per call, has replyStatus judge the
 * reply and stores the four bytes of the pairs that arrived. Decoding waits until bits is called
 * with a word and byte order, and registerLogValue then makes the text.
 */
#include "registerread.h"

#include "modbus/modbusexchange.h"
#include "modbus/registerframe.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <cstring>

namespace {

constexpr quint8 ExceptionFlag = 0x80;

// The order of the checks matters: an exception reply is shorter than the data asked for, so
// tested last it would be reported as "short reply".
QString replyStatus(const std::optional<QByteArray> &reply, int descriptorCount)
{
    if (!reply)
        return QStringLiteral("no connection");
    if (reply->isEmpty())
        return QStringLiteral("timeout");
    // In Modbus TCP byte 7 is the function code, whose top bit marks an exception, and byte 8 then
    // holds the exception code: 0x83 followed by 0x02 gives "exception 2".
    if (reply->size() > RegisterFrame::DataOffset - 1 && (quint8(reply->at(7)) & ExceptionFlag))
        return QStringLiteral("exception %1").arg(quint8(reply->at(8)));
    if (reply->size() < RegisterFrame::DataOffset + descriptorCount * RegisterFrame::PairLength)
        return QStringLiteral("short reply");
    return QStringLiteral("ok");
}

} // namespace

std::optional<quint32> RegisterRead::bits(int k, const BytePosition &order) const
{
    // value(k) yields an empty array for an index outside the list, so a bad index and a missing
    // pair both end here.
    if (pairs.value(k).size() != RegisterFrame::PairLength)
        return std::nullopt;
    return registerPairBits(pairs.at(k).constData(), order);
}

RegisterRead readRegisters(const QHostAddress &converter, int descriptorCount)
{
    RegisterRead read;
    read.started = QDateTime::currentDateTimeUtc();
    // A descriptor takes two registers, counted from register 0: three descriptors ask for six.
    const QByteArray request = readHoldingRegistersRequest(0, 2 * descriptorCount);
    QTcpSocket socket;
    QElapsedTimer clock;
    clock.start();
    const std::optional<QByteArray> reply =
        modbusExchange(socket, converter.toString(), request,
                       RegisterFrame::DataOffset + descriptorCount * RegisterFrame::PairLength);
    const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
    read.status = replyStatus(reply, descriptorCount);
    if (reply && !reply->isEmpty())
        read.responseMs = elapsedMs;
    const bool exception = read.status.startsWith(QLatin1String("exception"));
    for (int k = 0; k < descriptorCount; ++k) {
        const qsizetype start = RegisterFrame::DataOffset + qsizetype(k) * RegisterFrame::PairLength;
        // A short reply still gives up the pairs it holds in full.
        const bool carried = reply && !exception && reply->size() >= start + RegisterFrame::PairLength;
        // A missing pair is stored as an empty array, so index k keeps matching descriptor k.
        read.pairs.append(carried ? reply->mid(start, RegisterFrame::PairLength) : QByteArray());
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
