#include "modbusexchange.h"

#include "modbus/net/socketreceive.h"
#include "modbus/replymatch.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>

ModbusConnection::ModbusConnection(QTcpSocket &socket, const QString &host, quint16 port,
                                   const ModbusTimeouts &timeouts)
    : socket(socket), host(host), port(port), timeouts(timeouts)
{}

void ModbusConnection::beginRead() { replyDeadline.reset(); }

int ModbusConnection::waitLimit(int ms) const
{
    if (!replyDeadline)
        return ms;
    return int(std::clamp<qint64>(replyDeadline->remainingTime(), 0, ms));
}

// True when the connection of an earlier request is still open. What came
// since is kept: it can only be dropped frame by frame, or the frames after
// it could not be told apart.
bool ModbusConnection::stillConnected()
{
    if (socket.state() != QAbstractSocket::ConnectedState)
        return false;
    socket.waitForReadyRead(0);
    received += socket.readAll();
    return socket.state() == QAbstractSocket::ConnectedState;
}

bool ModbusConnection::connect()
{
    socket.abort();
    received.clear();
    socket.connectToHost(host, port, QIODevice::ReadWrite);
    if (!socket.waitForConnected(waitLimit(timeouts.connectMs)))
        return false;
    ++connectionCount;
    // Each request leaves at once, even right behind the previous one.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

ModbusExchange ModbusConnection::exchangeOnConnection(const QByteArray &request,
                                                      bool *heardAnything)
{
    ModbusExchange exchange;
    exchange.connected = true;
    QElapsedTimer clock;
    clock.start();
    qint64 lastArrivalNs = -1;
    socket.write(request);
    // Hands the request to the system at once; the wait below then only
    // covers what the system could not take.
    socket.flush();
    socket.waitForBytesWritten(waitLimit(timeouts.writeMs));
    if (!replyDeadline)
        replyDeadline = QDeadlineTimer(timeouts.replyMs);
    // What came while the request was leaving, up to a close, is in Qt's
    // buffer; a closed socket has no descriptor to wait on.
    if (socket.bytesAvailable() > 0) {
        received += socket.readAll();
        lastArrivalNs = clock.nsecsElapsed();
    }
    SocketReceive state = socket.state() == QAbstractSocket::ConnectedState ? SocketReceive::Open
                                                                            : SocketReceive::Closed;

    // An answer may come in several segments and behind frames that answer
    // something else: wait on until it is whole. The bytes are taken past
    // Qt's read buffer (see socketreceive.h); a close seen here reaches Qt at
    // the next request's stillConnected().
    for (;;) {
        if (std::optional<QByteArray> answer = takeAnswer(received, request)) {
            exchange.reply = std::move(*answer);
            break;
        }
        if (state == SocketReceive::Closed)
            break;
        const qint64 left = replyDeadline->remainingTime();
        const qsizetype before = received.size();
        state = left > 0 ? receiveFromSocket(socket.socketDescriptor(), int(left), received)
                         : SocketReceive::TimedOut;
        if (received.size() > before)
            lastArrivalNs = clock.nsecsElapsed();
        if (state == SocketReceive::TimedOut) {
            exchange.timedOut = true;
            break;
        }
    }
    *heardAnything = lastArrivalNs >= 0;
    if (exchange.reply.isEmpty())
        exchange.reply = answerSoFar(received, request).toByteArray();
    if (!exchange.reply.isEmpty())
        exchange.responseMs = double(lastArrivalNs) / 1e6;
    return exchange;
}

ModbusExchange ModbusConnection::exchange(const QByteArray &request)
{
    QByteArray numbered = request;
    qToBigEndian(nextTransaction++, numbered.data());
    bool heardAnything = false;
    if (stillConnected()) {
        const ModbusExchange exchange =
            endIfTimedOut(exchangeOnConnection(numbered, &heardAnything));
        // A server may close after each reply, and its close can cross the
        // next request, which it then never read: only that request goes
        // again, on a new connection.
        if (heardAnything || exchange.timedOut)
            return exchange;
    }
    if (!connect())
        return {};
    return endIfTimedOut(exchangeOnConnection(numbered, &heardAnything));
}

// A frame still arriving when the time ran out may never end (its length
// field may be anything), and the frames after it could not be told apart:
// the next request starts on a new connection.
ModbusExchange ModbusConnection::endIfTimedOut(ModbusExchange exchange)
{
    if (exchange.timedOut) {
        socket.abort();
        received.clear();
    }
    return exchange;
}
