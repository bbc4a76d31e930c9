#include "modbusexchange.h"

#include "link/peercontract.h"

#include <QDebug>
#include <QTcpSocket>

namespace {
// A read holds the window: at most this long for the connection...
constexpr int ConnectWaitMs = 900;
// ...then this long for the request to leave...
constexpr int WriteWaitMs = 1000;
// ...and this long for the reply.
constexpr int ReplyWaitMs = 3000;
} // namespace

std::optional<QByteArray> modbusExchange(QTcpSocket &socket, const QString &host,
                                         const QByteArray &request, int expectedLength)
{
    socket.connectToHost(host, Peer::ModbusPort, QIODevice::ReadWrite);
    if (!socket.waitForConnected(ConnectWaitMs))
        return std::nullopt;
    socket.write(request);
    // Hands the request to the system at once; the wait below then only
    // covers what the system could not take.
    socket.flush();
    socket.waitForBytesWritten(WriteWaitMs);
    socket.waitForReadyRead(ReplyWaitMs);
    const qint64 received = socket.bytesAvailable();
    const QByteArray reply = socket.readAll();
    if (received != expectedLength)
        qDebug() << "jaj" << received;
    socket.close();
    return reply;
}
