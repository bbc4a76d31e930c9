// The assistant's end of the command link in a test, on a free port, talking
// to a simulated Converter.
#pragma once

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

class Assistant
{
public:
    explicit Assistant(quint16 simPort, const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
        : simPort(simPort), address(address)
    {
        socket.bind(address, 0);
    }
    void send(const QByteArray &datagram)
    {
        socket.writeDatagram(datagram, address, simPort);
    }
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
    quint16 simPort;
    QHostAddress address;
};
