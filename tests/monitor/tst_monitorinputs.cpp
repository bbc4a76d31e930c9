// What the monitor takes from outside: --listen ADDRESS:PORT, and the scrape
// timeout Prometheus sends with a probe.
#include "monitor/listenaddress.h"
#include "monitor/monitorroutes.h"

#include <QTest>

// Both tests call one plain function per data row, with no process or network. Qt Test runs the
// _data function first and then the test once for each row it added.
class TestMonitorInputs : public QObject
{
    Q_OBJECT

private slots:
    void listenAddress_data();
    void listenAddress();
    void probeTimeout_data();
    void probeTimeout();
};

void TestMonitorInputs::listenAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: refused
    // An int, so that a row could hold a number outside the port range. Refused rows carry 0,
    // which the test doesn't read.
    QTest::addColumn<int>("port");

    QTest::newRow("IPv4") << "127.0.103.9:7502"
                          << "127.0.103.9" << 7502;
    QTest::newRow("every IPv4 address") << "0.0.0.0:1"
                                        << "0.0.0.0" << 1;
    // 65535 is the highest port there is.
    QTest::newRow("IPv6 in brackets") << "[::1]:65535"
                                      << "::1" << 65535;
    // Without brackets the colon before the port can't be told from those of the address.
    QTest::newRow("IPv6 without brackets") << "::1:7502"
                                           << "" << 0;
    QTest::newRow("a host name") << "localhost:7502"
                                 << "" << 0;
    QTest::newRow("no port") << "127.0.0.1"
                             << "" << 0;
    QTest::newRow("an empty port") << "127.0.0.1:"
                                   << "" << 0;
    QTest::newRow("no address") << ":7502"
                                << "" << 0;
    QTest::newRow("port 0") << "127.0.0.1:0"
                            << "" << 0;
    // One more than 16 bits hold: cut to a quint16 it would become 0.
    QTest::newRow("port 65536") << "127.0.0.1:65536"
                                << "" << 0;
    QTest::newRow("a negative port") << "127.0.0.1:-1"
                                     << "" << 0;
    // 0x1d4e is 7502, a port other rows accept, so it is the notation that is refused.
    QTest::newRow("a port in hex") << "127.0.0.1:0x1d4e"
                                   << "" << 0;
    QTest::newRow("an address with a fifth byte") << "127.0.0.1.5:7502"
                                                  << "" << 0;
}

void TestMonitorInputs::listenAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(int, port);

    QString error;
    const std::optional<ListenAddress> listen = parseListenAddress(text, &error);
    // A refusal must give no value and an error that quotes the whole text as it was typed.
    if (address.isEmpty()) {
        QVERIFY2(!listen, qPrintable(listen ? listen->address.toString() : QString()));
        QVERIFY2(error.contains(QStringLiteral("not \"%1\"").arg(text)), qPrintable(error));
        return;
    }
    QVERIFY2(listen, qPrintable(error));
    QCOMPARE(listen->address, QHostAddress(address));
    QCOMPARE(int(listen->port), port);
}

void TestMonitorInputs::probeTimeout_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<double>("seconds");

    // 10 s less a margin of 0.5 s.
    QTest::newRow("none: Prometheus' default less the margin") << QByteArray() << 9.5;
    QTest::newRow("10") << QByteArray("10") << 9.5;
    QTest::newRow("fractions") << QByteArray("0.9") << 0.4;
    QTest::newRow("spaces around") << QByteArray(" 2.5 ") << 2.0;
    // 0.3 - 0.5 would be negative, so a floor of 0.1 s applies.
    QTest::newRow("shorter than the margin") << QByteArray("0.3") << 0.1;
    // Zero and the rows after it count as no usable header and get the default's 9.5, not the
    // floor.
    QTest::newRow("zero") << QByteArray("0") << 9.5;
    QTest::newRow("negative") << QByteArray("-5") << 9.5;
    QTest::newRow("not a number") << QByteArray("soon") << 9.5;
    QTest::newRow("infinite") << QByteArray("inf") << 9.5;
    QTest::newRow("NaN") << QByteArray("nan") << 9.5;
}

void TestMonitorInputs::probeTimeout()
{
    QFETCH(QByteArray, header);
    QFETCH(double, seconds);
    // QCOMPARE allows doubles a small relative difference, so 0.9 - 0.5 need not equal 0.4 to the
    // last bit.
    QCOMPARE(probeSeconds(header), seconds);
}

QTEST_GUILESS_MAIN(TestMonitorInputs)
#include "tst_monitorinputs.moc"
