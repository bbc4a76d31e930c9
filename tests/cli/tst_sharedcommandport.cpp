// The command port that a run on many Converters shares: each channel gets
// its own Converter's replies and no other's, whoever else sends.
#include "linkclient/sharedcommandport.h"

#include "tests/support/ownedloopback.h"

#include "link/peercontract.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <memory>
#include <thread>

class TestSharedCommandPort : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { port.reset(); }
    void repliesGoToTheirSendersChannel();
    void requestsReachTheirConverter();
    void oneChannelPerConverter();
    void bindsWhileRepliesArrive();

private:
    // A Converter's command port, from which the test sends its replies.
    std::unique_ptr<QUdpSocket> converter(int host);
    void reply(QUdpSocket &from, const QByteArray &datagram);

    std::unique_ptr<SharedCommandPort> port;
};

std::unique_ptr<QUdpSocket> TestSharedCommandPort::converter(int host)
{
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress(OwnedLoopback::host(host)), Peer::ConverterCommandPort))
        qFatal("%s:%d is taken", qPrintable(OwnedLoopback::host(host)), Peer::ConverterCommandPort);
    return socket;
}

void TestSharedCommandPort::reply(QUdpSocket &from, const QByteArray &datagram)
{
    from.writeDatagram(datagram, QHostAddress::LocalHost, Peer::AssistantCommandPort);
}

void TestSharedCommandPort::init()
{
    port = std::make_unique<SharedCommandPort>();
    QString error;
    QVERIFY2(port->bind(&error), qPrintable(error));
}

void TestSharedCommandPort::repliesGoToTheirSendersChannel()
{
    const auto a = converter(201), b = converter(202), stranger = converter(203);
    const auto channelA = port->open(QHostAddress(OwnedLoopback::host(201)));
    const auto channelB = port->open(QHostAddress(OwnedLoopback::host(202)));
    QVERIFY(channelA && channelB);
    const auto any = [](const LinkReply &) { return true; };

    // A forged reply of another Converter's kind reaches neither channel.
    reply(*stranger, QByteArray(1, char(Peer::NewSettingsAck)));
    reply(*b, QByteArray(1, char(Peer::FileDataAck)));
    reply(*a, QByteArray(1, char(Peer::FileTransferStartAck)));
    const auto gotA = channelA->waitFor(any, 2000);
    const auto gotB = channelB->waitFor(any, 2000);
    QVERIFY(gotA && gotB);
    QCOMPARE(gotA->datagram, QByteArray(1, char(Peer::FileTransferStartAck)));
    QCOMPARE(gotB->datagram, QByteArray(1, char(Peer::FileDataAck)));
    QVERIFY(!channelA->waitFor(any, 200));
    QVERIFY(!channelB->waitFor(any, 200));

    // Replies in their order of arrival, the unwanted dropped on the way.
    for (const char kind :
         {char(Peer::FileDataAck), char(Peer::FileDataAck), char(Peer::FinishAck)})
        reply(*a, QByteArray(1, kind));
    const auto finish = channelA->waitFor(
        [](const LinkReply &r) { return datagramKind(r.datagram) == Peer::FinishAck; }, 2000);
    QVERIFY(finish);
    QVERIFY(!channelA->waitFor(any, 200));
}

void TestSharedCommandPort::requestsReachTheirConverter()
{
    const auto a = converter(204);
    const auto channel = port->open(QHostAddress(OwnedLoopback::host(204)));
    QVERIFY(channel);
    for (int i = 0; i < 100; ++i)
        channel->send(channel->converter(), QByteArray(1, char(i)));
    // Every request, in the order sent.
    for (int i = 0; i < 100; ++i) {
        QVERIFY(a->hasPendingDatagrams() || a->waitForReadyRead(2000));
        QCOMPARE(a->receiveDatagram().data(), QByteArray(1, char(i)));
    }
}

void TestSharedCommandPort::oneChannelPerConverter()
{
    const auto a = converter(205);
    const QHostAddress address(OwnedLoopback::host(205));
    auto first = port->open(address);
    QVERIFY(first);
    QVERIFY(!port->open(address));
    // IPv4-mapped is the same Converter.
    QVERIFY(!port->open(QHostAddress(QStringLiteral("::ffff:") + OwnedLoopback::host(205))));
    first.reset();
    // Closed: its replies now reach no one, and a new channel starts empty.
    reply(*a, QByteArray(1, char(Peer::NewSettingsAck)));
    QTest::qWait(200);
    const auto second = port->open(address);
    QVERIFY(second);
    QVERIFY(!second->waitFor([](const LinkReply &) { return true; }, 200));
}

// Replies that are already on their way when the port is bound, as from
// Converters still answering an earlier run, are served from the first one.
void TestSharedCommandPort::bindsWhileRepliesArrive()
{
    port.reset();
    std::atomic<int> sent = 0;
    std::atomic<bool> flooding = true;
    std::thread flood([&] {
        const auto from = converter(206);
        while (flooding) {
            reply(*from, QByteArray(1, char(Peer::FileDataAck)));
            ++sent;
        }
    });
    while (sent == 0)
        QThread::yieldCurrentThread();
    bool allBound = true;
    for (int i = 0; i < 40; ++i) {
        SharedCommandPort fresh;
        QString error;
        allBound = fresh.bind(&error) && allBound;
    }
    flooding = false;
    flood.join();
    QVERIFY(allBound);
}

QTEST_GUILESS_MAIN(TestSharedCommandPort)
#include "tst_sharedcommandport.moc"
