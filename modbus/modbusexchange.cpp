#include "modbusexchange.h"

#include "modbus/replyframe.h"
#include "modbus/socketreceive.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace {
// The response time runs until the last byte of the reply came.
void noteArrival(const QElapsedTimer &clock, ModbusExchange &exchange)
{
    exchange.responseMs = double(clock.nsecsElapsed()) / 1e6;
}

// Takes what Qt has already read.
void takeBuffered(QTcpSocket &socket, const QElapsedTimer &clock, ModbusExchange &exchange)
{
    if (socket.bytesAvailable() == 0)
        return;
    exchange.reply += socket.readAll();
    noteArrival(clock, exchange);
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

ModbusExchange exchangeOnConnection(QTcpSocket &socket, const QByteArray &request,
                                    const ModbusTimeouts &timeouts)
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
    // What came while the request was leaving, up to a close, is in Qt's
    // buffer; a closed socket has no descriptor to wait on.
    takeBuffered(socket, clock, exchange);
    if (socket.state() != QAbstractSocket::ConnectedState)
        return exchange;

    // A reply may come in several segments: wait on until it is whole. The
    // bytes are taken past Qt's read buffer (see socketreceive.h); a close
    // seen here reaches Qt at the next request's stillConnected().
    QElapsedTimer replyClock;
    replyClock.start();
    while (!isWholeReply(exchange.reply)) {
        const qint64 left = timeouts.replyMs - replyClock.elapsed();
        const qsizetype before = exchange.reply.size();
        const SocketReceive received =
            left > 0 ? receiveFromSocket(socket.socketDescriptor(), int(left), exchange.reply)
                     : SocketReceive::TimedOut;
        if (exchange.reply.size() > before)
            noteArrival(clock, exchange);
        if (received == SocketReceive::Closed)
            break;
        if (received == SocketReceive::TimedOut) {
            exchange.timedOut = true;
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
