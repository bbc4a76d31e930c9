// The simulator's command endpoint in this process: it answers on either
// address family from its own thread, keeps the order of delayed and
// duplicated replies, serves several Converters' sockets on that thread, and
// stops serving when it goes, even while waiting.
#include "assistantend.h"
#include "commandserver.h"

#include <QtTest>

#include <optional>

namespace {
constexpr quint8 Echo = 0x42;

QByteArray echo(const QByteArray &text) { return QByteArray(1, char(Echo)) + text; }
} // namespace

class TestCommandServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void answersOnEitherFamily_data();
    void answersOnEitherFamily();
    void delayedRepliesKeepTheirOrder();
    void eachSocketAnswersWithItsOwnDispatcher();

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
    Assistant assistant(address);
    std::optional<CommandServer> server(std::in_place, assistant.port(), FaultPlan(), true);
    QString error;
    const std::optional<quint16> port = server->listen(dispatcher, address, 0, &error);
    QVERIFY2(port, qPrintable(error));
    QVERIFY(*port != 0);
    server->start();
    assistant.talkTo(*port);
    assistant.send(echo("one"));
    QCOMPARE(assistant.replies(), QList<QByteArray>{"re:one"});
    // Going while its thread waits for the next datagram must not hang.
    server.reset();
    QVERIFY(assistant.replies(200).isEmpty());
}

void TestCommandServer::delayedRepliesKeepTheirOrder()
{
    FaultPlan faults;
    faults.delayMs = 300;
    faults.duplicateReplyTo = {Echo};
    Assistant assistant;
    CommandServer server(assistant.port(), faults, true);
    QString error;
    const std::optional<quint16> port =
        server.listen(dispatcher, QHostAddress(QHostAddress::LocalHost), 0, &error);
    QVERIFY2(port, qPrintable(error));
    server.start();
    assistant.talkTo(*port);
    assistant.send(echo("a"));
    assistant.send(echo("b"));
    QVERIFY(assistant.replies(100).isEmpty());
    QCOMPARE(assistant.replies(1000), (QList<QByteArray>{"re:a", "re:a", "re:b", "re:b"}));
}

// One thread serves a plant's sockets: each request reaches the dispatcher of
// the socket it came to, and the replies held back on both fall due in turn.
void TestCommandServer::eachSocketAnswersWithItsOwnDispatcher()
{
    CommandDispatcher other;
    other.setHandler(Echo, [](const QByteArray &request) {
        return HandlerResult{QStringLiteral("echoed"), QByteArray("other:") + request.mid(1)};
    });
    FaultPlan faults;
    faults.delayMs = 300;
    Assistant assistant;
    CommandServer server(assistant.port(), faults, true);
    QString error;
    const QHostAddress local(QHostAddress::LocalHost);
    const std::optional<quint16> first = server.listen(dispatcher, local, 0, &error);
    const std::optional<quint16> second = server.listen(other, local, 0, &error);
    QVERIFY2(first && second, qPrintable(error));
    server.start();
    assistant.talkTo(*first);
    assistant.send(echo("a"));
    assistant.talkTo(*second);
    assistant.send(echo("b"));
    QVERIFY(assistant.replies(100).isEmpty());
    QCOMPARE(assistant.replies(1000), (QList<QByteArray>{"re:a", "other:b"}));
}

QTEST_GUILESS_MAIN(TestCommandServer)
#include "tst_commandserver.moc"
