// The assistant's end of the command link in a test, on a free port, talking
// to a simulated Converter that has been told to reply to that port.
#pragma once

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

class Assistant
{
public:
    explicit Assistant(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
        : address(address), simAddress(address)
    {
        socket.bind(address, 0);
    }
    // Where the simulator must send its replies.
    quint16 port() const { return socket.localPort(); }
    // The simulator's command port, once it listens, at the assistant's own
    // address or at another.
    void talkTo(quint16 port) { talkTo(address, port); }
    void talkTo(const QHostAddress &converter, quint16 port)
    {
        simAddress = converter;
        simPort = port;
    }

    void send(const QByteArray &datagram) { socket.writeDatagram(datagram, simAddress, simPort); }
    // Every reply that arrives within the wait.
    QList<QByteArray> replies(int waitMs = 300)
    {
        QTest::qWait(waitMs);
        QList<QByteArray> received;
        while (socket.hasPendingDatagrams())
            received << socket.receiveDatagram().data();
        return received;
    }
    QByteArray exchange(const QByteArray &request)
    {
        send(request);
        if (!QTest::qWaitFor([this] { return socket.hasPendingDatagrams(); }, 3000))
            return QByteArray();
        return socket.receiveDatagram().data();
    }

private:
    QUdpSocket socket;
    QHostAddress address;
    QHostAddress simAddress;
    quint16 simPort = 0;
};
