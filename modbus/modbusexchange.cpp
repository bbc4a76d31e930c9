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

// True when the connection of an earlier request is still open. Bytes that
// came after that request's reply belong to no later one and are dropped.
bool stillConnected(QTcpSocket &socket)
{
    if (socket.state() != QAbstractSocket::ConnectedState)
        return false;
    socket.waitForReadyRead(0);
    socket.readAll();
    return socket.state() == QAbstractSocket::ConnectedState;
}

ModbusExchange exchangeOnConnection(QTcpSocket &socket, const QByteArray &request, const ModbusTimeouts &timeouts)
{
    ModbusExchange exchange;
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
    return exchange;
}
} // namespace

ModbusExchange modbusExchange(QTcpSocket &socket, const QString &host, quint16 port,
                              const QByteArray &request, const ModbusTimeouts &timeouts)
{
    if (stillConnected(socket)) {
        const ModbusExchange exchange = exchangeOnConnection(socket, request, timeouts);
        // A server may close after each reply, and its close can cross the
        // next request, which it then never read: only that request goes
        // again, on a new connection.
        if (!exchange.reply.isEmpty() || exchange.timedOut)
            return exchange;
    }
    socket.abort();
    socket.connectToHost(host, port, QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeouts.connectMs))
        return {};
    // Each request leaves at once, even right behind the previous one.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return exchangeOnConnection(socket, request, timeouts);
}
