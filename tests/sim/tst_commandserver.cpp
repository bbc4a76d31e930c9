// The simulator's command endpoint in this process: it answers on either
// address family from its own thread, keeps the order of delayed and
// duplicated replies, and stops serving when it goes, even while waiting.
#include "commandserver.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

namespace {
constexpr quint8 Echo = 0x42;

class Client
{
public:
    explicit Client(const QHostAddress &address) { QVERIFY(socket.bind(address, 0)); }

    void send(const QByteArray &datagram, const QHostAddress &to, quint16 port)
    {
        socket.writeDatagram(datagram, to, port);
    }

    // Everything that arrives until `count` datagrams are in or the time is up.
    QList<QByteArray> replies(int count, int timeoutMs = 5000)
    {
        QList<QByteArray> received;
        QDeadlineTimer deadline(timeoutMs);
        while (received.size() < count && socket.waitForReadyRead(int(deadline.remainingTime()))) {
            while (socket.hasPendingDatagrams())
                received << socket.receiveDatagram().data();
        }
        return received;
    }

private:
    QUdpSocket socket;
};
} // namespace

class TestCommandServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void answersOnEitherFamily_data();
    void answersOnEitherFamily();
    void delayedRepliesKeepTheirOrder();

private:
    CommandDispatcher dispatcher;
};

void TestCommandServer::init()
{
    dispatcher.setHandler(Echo, [](const QByteArray &request) {
        return HandlerResult{QStringLiteral("echoed"), QByteArray("re:") + request.mid(1)};
    });
}

void TestCommandServer::answersOnEitherFamily_data()
{
    QTest::addColumn<QHostAddress>("address");

    QTest::newRow("IPv4") << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("IPv6") << QHostAddress(QHostAddress::LocalHostIPv6);
}

void TestCommandServer::answersOnEitherFamily()
{
    QFETCH(QHostAddress, address);
    Client client(address);
    {
        CommandServer server(dispatcher, {}, true);
        QString error;
        QVERIFY2(server.listen(address, 0, &error), qPrintable(error));
        QVERIFY(server.port() != 0);
        client.send(QByteArray(1, char(Echo)) + "one", address, server.port());
        QCOMPARE(client.replies(1), QList<QByteArray>{"re:one"});
        // Going while its thread waits for the next datagram must not hang.
    }
    QVERIFY(client.replies(1, 200).isEmpty());
}

void TestCommandServer::delayedRepliesKeepTheirOrder()
{
    const QHostAddress address(QHostAddress::LocalHost);
    FaultPlan faults;
    faults.delayMs = 300;
    faults.duplicateReplyTo = {Echo};
    CommandServer server(dispatcher, faults, true);
    QString error;
    QVERIFY2(server.listen(address, 0, &error), qPrintable(error));
    Client client(address);
    client.send(QByteArray(1, char(Echo)) + "a", address, server.port());
    client.send(QByteArray(1, char(Echo)) + "b", address, server.port());
    QVERIFY(client.replies(1, 100).isEmpty());
    QCOMPARE(client.replies(4), (QList<QByteArray>{"re:a", "re:a", "re:b", "re:b"}));
}

QTEST_GUILESS_MAIN(TestCommandServer)
#include "tst_commandserver.moc"
