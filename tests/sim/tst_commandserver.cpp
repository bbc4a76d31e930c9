// The simulator's command endpoint in this process: it answers on either
// address family from its own thread, keeps the order of delayed and
// duplicated replies, and stops serving when it goes, even while waiting.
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
    std::optional<CommandServer> server(std::in_place, dispatcher, assistant.port(), FaultPlan(),
                                        true);
    QString error;
    QVERIFY2(server->listen(address, 0, &error), qPrintable(error));
    QVERIFY(server->port() != 0);
    assistant.talkTo(server->port());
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
    CommandServer server(dispatcher, assistant.port(), faults, true);
    QString error;
    QVERIFY2(server.listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
    assistant.talkTo(server.port());
    assistant.send(echo("a"));
    assistant.send(echo("b"));
    QVERIFY(assistant.replies(100).isEmpty());
    QCOMPARE(assistant.replies(1000), (QList<QByteArray>{"re:a", "re:a", "re:b", "re:b"}));
}

QTEST_GUILESS_MAIN(TestCommandServer)
#include "tst_commandserver.moc"
