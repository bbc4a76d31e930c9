// Which --mqtt URLs name a broker, and what each refusal says.
#include "mqtt/brokerurl.h"

#include <QTest>

class TestBrokerUrl : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestBrokerUrl::parse_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host"); // empty: refused
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("said");

    QTest::newRow("plain") << "mqtt://broker.plant:1883"
                           << "broker.plant" << 1883 << false << "";
    QTest::newRow("TLS") << "mqtts://127.0.105.1:8883"
                         << "127.0.105.1" << 8883 << true << "";
    QTest::newRow("IPv6 literal") << "mqtts://[::1]:8883"
                                  << "::1" << 8883 << true << "";
    QTest::newRow("a slash after the port") << "mqtt://h:1/"
                                            << "h" << 1 << false << "";
    QTest::newRow("port 65535") << "mqtt://h:65535"
                                << "h" << 65535 << false << "";
    const QString scheme = QStringLiteral("not mqtt://HOST:PORT or mqtts://HOST:PORT");
    QTest::newRow("bad scheme") << "tcp://h:1883"
                                << "" << 0 << false << scheme;
    QTest::newRow("no scheme") << "h:1883"
                               << "" << 0 << false << scheme;
    QTest::newRow("junk") << "%%%"
                          << "" << 0 << false << scheme;
    QTest::newRow("empty") << ""
                           << "" << 0 << false << scheme;
    const QString port = QStringLiteral("the port (1-65535) is needed");
    QTest::newRow("no port") << "mqtt://h"
                             << "" << 0 << false << port;
    QTest::newRow("port 0") << "mqtt://h:0"
                            << "" << 0 << false << port;
    QTest::newRow("port 65536") << "mqtt://h:65536"
                                << "" << 0 << false << "no host, or not a URL";
    QTest::newRow("no host") << "mqtt://:1883"
                             << "" << 0 << false << "no host, or not a URL";
    QTest::newRow("IPv6 without brackets") << "mqtt://::1:1883"
                                           << "" << 0 << false << "no host, or not a URL";
    QTest::newRow("credentials") << "mqtt://user:secret@h:1883"
                                 << "" << 0 << false << "never the command line";
    QTest::newRow("a path") << "mqtt://h:1883/topic"
                            << "" << 0 << false << "nothing may follow HOST:PORT";
    QTest::newRow("a query") << "mqtt://h:1883?x=1"
                             << "" << 0 << false << "nothing may follow HOST:PORT";
}

void TestBrokerUrl::parse()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, tls);
    QFETCH(QString, said);
    QString error;
    const std::optional<BrokerUrl> broker = parseBrokerUrl(url, &error);
    if (host.isEmpty()) {
        QVERIFY2(!broker, qPrintable(url));
        QVERIFY2(error.startsWith("--mqtt \"") && error.contains(said), qPrintable(error));
        QVERIFY2(!error.contains("secret"), qPrintable(error));
        return;
    }
    QVERIFY2(broker, qPrintable(error));
    QCOMPARE(broker->host, host);
    QCOMPARE(int(broker->port), port);
    QCOMPARE(broker->tls, tls);
}

QTEST_APPLESS_MAIN(TestBrokerUrl)
#include "tst_brokerurl.moc"
