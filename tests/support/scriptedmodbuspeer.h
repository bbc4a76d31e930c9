// A Converter stand-in on port 502 of a loopback address that answers every request with bytes
// of the test's choosing, possibly in several pieces and late, and then
// closes, so tests can send replies that a real Modbus server never would
// (cut short, repeated, of another request, exceptions, nothing) or that it
// may (segment by segment). It runs on a thread of its own because the
// window's reads block the test's thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>

class QTcpServer;
class QTcpSocket;

class ScriptedModbusPeer
{
public:
    // The reply to a request, as the pieces it is written in; runs on the
    // peer's thread.
    using Script = std::function<QList<QByteArray>(const QByteArray &request)>;

    ScriptedModbusPeer(const QString &address, const QByteArray &reply);
    // With `holdOpen`, the peer keeps the connection after the last piece
    // and answers the next request on it too; each answer starts `delayMs`
    // after its request.
    ScriptedModbusPeer(const QString &address, Script script, bool holdOpen = false,
                       int delayMs = 0);
    ~ScriptedModbusPeer();

    bool isListening() const { return listening; }
    // Every request received so far, in order.
    QList<QByteArray> requests() const;

private:
    void serve(QTcpServer *server, const QString &address);
    void sendPieces(QTcpSocket *socket, QList<QByteArray> pieces);

    Script script;
    bool holdOpen = false;
    int delayMs = 0;
    QThread thread;
    QTcpServer *server = nullptr;
    bool listening = false;
    mutable QMutex mutex;
    QList<QByteArray> received;
};
