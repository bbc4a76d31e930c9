#include "monitor/modbuslink.h"

#include "modbus/exceptionname.h"
#include "modbus/net/registerread.h"
#include "modbus/registerframe.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

namespace {

// "exception_6_server_device_busy": the code and its name, in label form.
QString exceptionReason(const QByteArray &reply)
{
    static const QRegularExpression nonWord(QStringLiteral("[^a-z0-9]+"));
    const QString text = modbusExceptionText(exceptionCode(reply).value_or(0)).toLower();
    QString reason = text;
    reason.replace(nonWord, QStringLiteral("_"));
    if (reason.endsWith(QLatin1Char('_')))
        reason.chop(1);
    return reason;
}

QString failureReason(const RegisterBlockRead &block, const QTcpSocket &socket)
{
    switch (block.status) {
    case ReadStatus::Ok:
        return QString();
    case ReadStatus::NoConnection:
        return socket.error() == QAbstractSocket::ConnectionRefusedError
                   ? QStringLiteral("refused")
                   : QStringLiteral("timeout");
    case ReadStatus::Timeout:
        return QStringLiteral("timeout");
    case ReadStatus::ShortReply:
        return QStringLiteral("short");
    case ReadStatus::Exception:
        return exceptionReason(block.reply);
    }
    return QStringLiteral("unknown");
}

// The pairs of a whole block's reply, at their place in the whole read.
void takePairs(const RegisterBlockRead &block, QList<QByteArray> &pairs)
{
    for (int j = 0; j < block.block.quantity / 2; ++j) {
        const qsizetype start =
            RegisterFrame::DataOffset + qsizetype(j) * RegisterFrame::PairLength;
        pairs[block.block.firstPair + j] = block.reply.mid(start, RegisterFrame::PairLength);
    }
}

} // namespace

ModbusLink::ModbusLink(const QString &host, quint16 port, const ModbusTimeouts &timeouts)
    : host(host), port(port), timeouts(timeouts)
{}

// The socket is closed on whichever thread ends the monitor; it has no
// thread then, so no notifier of it is left on another.
ModbusLink::~ModbusLink()
{
    if (socket)
        take();
    connection.reset();
}

void ModbusLink::take()
{
    if (!socket) {
        socket = std::make_unique<QTcpSocket>();
        connection = std::make_unique<ModbusConnection>(*socket, host, port, timeouts);
        return;
    }
    // A thread may take an object that belongs to none.
    socket->moveToThread(QThread::currentThread());
}

void ModbusLink::release() { socket->moveToThread(nullptr); }

ModbusReadOutcome ModbusLink::read(int descriptorCount, quint8 unit)
{
    take();
    QElapsedTimer clock;
    clock.start();
    ModbusReadOutcome outcome;
    outcome.pairs.resize(descriptorCount);
    const int connectionsBefore = connection->connections();
    const QList<RegisterBlockRead> blocks =
        readDescriptorRegisters(*connection, descriptorCount, unit);
    outcome.reconnected = connectionsBefore > 0 && connection->connections() > connectionsBefore;
    for (const RegisterBlockRead &block : blocks) {
        outcome.failure = failureReason(block, *socket);
        if (!outcome.failure.isEmpty())
            break;
        takePairs(block, outcome.pairs);
    }
    // A read that stopped early left blocks without an answer.
    if (outcome.failure.isEmpty() && blocks.size() < registerBlocks(0, 2 * descriptorCount).size())
        outcome.failure = QStringLiteral("short");
    outcome.seconds = double(clock.nsecsElapsed()) / 1e9;
    release();
    return outcome;
}
