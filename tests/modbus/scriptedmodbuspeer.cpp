/*
 * Listens on a thread of its own, notes the bytes of each request, sends back a fixed reply and
 * closes the connection. The constructor and destructor hop onto that thread with blocking calls,
 * so the listening result is settled before the constructor returns. The list of requests is
 * filled on that thread and read from the test's, so both sides take the mutex.
 */
#include "scriptedmodbuspeer.h"

#include "link/peercontract.h"
#include "modbus/registerframe.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

ScriptedModbusPeer::ScriptedModbusPeer(const QByteArray &reply) : reply(reply)
{
    thread.start();
    server = new QTcpServer;
    server->moveToThread(&thread);
    QMetaObject::invokeMethod(
        server, [this] { serve(server); }, Qt::BlockingQueuedConnection);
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
void ScriptedModbusPeer::serve(QTcpServer *listener)
{
    listening = listener->listen(QHostAddress::LocalHost, Peer::ModbusPort);
    QObject::connect(listener, &QTcpServer::newConnection, listener, [this, listener] {
        QTcpSocket *socket = listener->nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may come in pieces; they stay in the socket until enough bytes are there.
            if (socket->bytesAvailable() < RegisterFrame::RequestLength)
                return;
            {
                QMutexLocker lock(&mutex);
                received.append(socket->readAll());
            }
            // disconnectFromHost() lets the written reply go out first; an empty reply just closes
            // the connection.
            socket->write(reply);
            socket->disconnectFromHost();
        });
    });
}
