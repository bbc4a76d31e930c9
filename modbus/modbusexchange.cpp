#include "modbusexchange.h"

#include "modbus/replyframe.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace {
// Takes what has arrived; notes when the last byte came.
void takeArrived(QTcpSocket &socket, const QElapsedTimer &clock, ModbusExchange &exchange)
{
    const QByteArray arrived = socket.readAll();
    if (arrived.isEmpty())
        return;
    exchange.reply += arrived;
    exchange.responseMs = double(clock.nsecsElapsed()) / 1e6;
}
} // namespace

ModbusExchange modbusExchange(QTcpSocket &socket, const QString &host, quint16 port,
                              const QByteArray &request, const ModbusTimeouts &timeouts)
{
    ModbusExchange exchange;
    socket.connectToHost(host, port, QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeouts.connectMs))
        return exchange;
    exchange.connected = true;
    QElapsedTimer clock;
    clock.start();
    socket.write(request);
    // Hands the request to the system at once; the wait below then only
    // covers what the system could not take.
    socket.flush();
    socket.waitForBytesWritten(timeouts.writeMs);

    // A reply may come in several segments: wait on until it is whole.
    QElapsedTimer replyClock;
    replyClock.start();
    for (;;) {
        takeArrived(socket, clock, exchange);
        if (isWholeReply(exchange.reply))
            break;
        const qint64 left = timeouts.replyMs - replyClock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(int(left))) {
            // Bytes that came with the server's close are still to be taken.
            takeArrived(socket, clock, exchange);
            exchange.timedOut = !isWholeReply(exchange.reply) && socket.state() == QAbstractSocket::ConnectedState;
            break;
        }
    }
    socket.close();
    return exchange;
}
