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
        : address(address)
    {
        socket.bind(address, 0);
    }
    // Where the simulator must send its replies.
    quint16 port() const { return socket.localPort(); }
    // The simulator's command port, once it listens.
    void talkTo(quint16 port) { simPort = port; }

    void send(const QByteArray &datagram) { socket.writeDatagram(datagram, address, simPort); }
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
    quint16 simPort = 0;
};
