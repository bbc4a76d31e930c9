// A Converter stand-in on 127.0.0.1:502 that answers every request with a
// fixed byte string and then closes, so tests can send replies that a real
// Modbus server never would (cut short, exceptions, nothing). It runs on a
// thread of its own because the window's reads block the test's thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>

class QTcpServer;

class ScriptedModbusPeer
{
public:
    explicit ScriptedModbusPeer(const QByteArray &reply);
    ~ScriptedModbusPeer();

    bool isListening() const { return listening; }
    // Every request received so far, in order.
    QList<QByteArray> requests() const;

private:
    void serve(QTcpServer *server);

    QByteArray reply;
    QThread thread;
    QTcpServer *server = nullptr;
    bool listening = false;
    mutable QMutex mutex;
    QList<QByteArray> received;
};
