#include "scriptedmodbuspeer.h"

#include "link/peercontract.h"
#include "modbus/registerframe.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Long enough for each piece to leave as a segment of its own.
constexpr int PieceGapMs = 30;
} // namespace

ScriptedModbusPeer::ScriptedModbusPeer(const QString &address, const QByteArray &reply)
    : ScriptedModbusPeer(address, [reply](const QByteArray &) { return QList<QByteArray>{reply}; })
{}

ScriptedModbusPeer::ScriptedModbusPeer(const QString &address, Script script, bool holdOpen,
                                       int delayMs)
    : script(std::move(script)), holdOpen(holdOpen), delayMs(delayMs)
{
    thread.start();
    server = new QTcpServer;
    server->moveToThread(&thread);
    QMetaObject::invokeMethod(
        server, [this, address] { serve(server, address); }, Qt::BlockingQueuedConnection);
}

ScriptedModbusPeer::~ScriptedModbusPeer()
{
    // Deleted on its own thread, and before that thread stops, so the port is
    // free again for the next peer.
    QMetaObject::invokeMethod(
        server, [this] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

QList<QByteArray> ScriptedModbusPeer::requests() const
{
    QMutexLocker lock(&mutex);
    return received;
}

// Runs on the peer's thread.
void ScriptedModbusPeer::serve(QTcpServer *listener, const QString &address)
{
    listening = listener->listen(QHostAddress(address), Peer::ModbusPort);
    QObject::connect(listener, &QTcpServer::newConnection, listener, [this, listener] {
        QTcpSocket *socket = listener->nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (socket->bytesAvailable() < RegisterFrame::RequestLength)
                return;
            const QByteArray request = socket->readAll();
            {
                QMutexLocker lock(&mutex);
                received.append(request);
            }
            QTimer::singleShot(delayMs, socket, [this, socket, pieces = script(request)] {
                sendPieces(socket, pieces);
            });
        });
    });
}

// Each piece flushed on its own, the next one a moment later.
void ScriptedModbusPeer::sendPieces(QTcpSocket *socket, QList<QByteArray> pieces)
{
    if (pieces.isEmpty()) {
        if (!holdOpen)
            socket->disconnectFromHost();
        return;
    }
    socket->write(pieces.takeFirst());
    socket->flush();
    QTimer::singleShot(pieces.isEmpty() ? 0 : PieceGapMs, socket,
                       [this, socket, pieces] { sendPieces(socket, pieces); });
}
