// quorvelctl monitor's MQTT options that cannot go together, and the
// credentials file: refused before anything is polled or published.
#include "mqtt/brokercredentials.h"

#include "tests/cli/ctlfixture.h"
#include "tests/cli/ctlrun.h"

#include <QTest>

class TestMqttOptions : public QObject
{
    Q_OBJECT

private slots:
    void refusedCombinations_data();
    void refusedCombinations();
    void credentialsText_data();
    void credentialsText();
};

void TestMqttOptions::refusedCombinations_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said");

    const QString url = QStringLiteral("mqtt://127.0.105.1:1883");
    QTest::newRow("a prefix without --mqtt")
        << QStringList{"--mqtt-prefix", "site"} << "--mqtt-prefix needs --mqtt URL";
    QTest::newRow("an unknown profile") << QStringList{"--mqtt", url, "--mqtt-profile", "json"}
                                        << "--mqtt-profile is plain or sparkplug, not \"json\"";
    QTest::newRow("sparkplug without a node")
        << QStringList{"--mqtt", url, "--mqtt-profile", "sparkplug", "--sparkplug-group", "g"}
        << "needs --sparkplug-group G and --sparkplug-node N";
    QTest::newRow("sparkplug with a prefix") << QStringList{"--mqtt",
                                                            url,
                                                            "--mqtt-profile",
                                                            "sparkplug",
                                                            "--sparkplug-group",
                                                            "g",
                                                            "--sparkplug-node",
                                                            "n",
                                                            "--mqtt-prefix",
                                                            "p"}
                                             << "--mqtt-prefix is the plain profile's";
    QTest::newRow("plain with a group")
        << QStringList{"--mqtt", url, "--sparkplug-group", "g"} << "need --mqtt-profile sparkplug";
    QTest::newRow("a wildcard in the prefix")
        << QStringList{"--mqtt", url, "--mqtt-prefix", "a/#"} << "--mqtt-prefix \"a/#\"";
    QTest::newRow("an empty level in the prefix")
        << QStringList{"--mqtt", url, "--mqtt-prefix", "a//b"} << "--mqtt-prefix \"a//b\"";
    QTest::newRow("a CA for plain MQTT")
        << QStringList{"--mqtt", url, "--mqtt-ca", "/etc/hosts"} << "are for an mqtts:// broker";
    QTest::newRow("a CA and insecure") << QStringList{"--mqtt", "mqtts://127.0.105.1:8883",
                                                      "--mqtt-ca", "/etc/hosts", "--mqtt-insecure"}
                                       << "exclude each other";
    QTest::newRow("a CA that cannot be read")
        << QStringList{"--mqtt", "mqtts://127.0.105.1:8883", "--mqtt-ca", "/nonexistent/ca.pem"}
        << "--mqtt-ca /nonexistent/ca.pem: cannot read it";
    QTest::newRow("a bad URL") << QStringList{"--mqtt", "mqtt://127.0.105.1"}
                               << "the port (1-65535) is needed";
    QTest::newRow("credentials in the URL")
        << QStringList{"--mqtt", "mqtt://u:hunter2@127.0.105.1:1883"} << "never the command line";
    QTest::newRow("a credentials file that is a folder")
        << QStringList{"--mqtt", url, "--mqtt-credentials", "/tmp"} << "--mqtt-credentials";
}

void TestMqttOptions::refusedCombinations()
{
    QFETCH(QStringList, options);
    QFETCH(QString, said);
    CtlFixture fixture;
    fixture.writeFile("registers.json", "[{\"register\":{\"address\":0,\"source\":\"R\","
                                        "\"value\":0,\"type\":1}}]");
    const CtlResult result = runCtl(QStringList{"monitor", OwnedLoopback::mqttHost(20),
                                                "--descriptors", fixture.path("registers.json"),
                                                "--listen", OwnedLoopback::mqttHost(2) + ":1"}
                                        + options,
                                    10000);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(said), qPrintable(result.err));
    QVERIFY2(!result.err.contains("hunter2"), qPrintable(result.err));
}

void TestMqttOptions::credentialsText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("username"); // empty: refused
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("said");

    QTest::newRow("both") << QByteArray("username=monitor\npassword=s3cret\n") << "monitor"
                          << "s3cret"
                          << "";
    QTest::newRow("comments, blanks and spaces")
        << QByteArray("# the plant's broker\n\n  username = monitor \r\npassword= a=b \n")
        << "monitor"
        << "a=b"
        << "";
    QTest::newRow("no password") << QByteArray("username=monitor") << "monitor"
                                 << ""
                                 << "";
    QTest::newRow("no user name") << QByteArray("password=s3cret\n") << ""
                                  << ""
                                  << "no username=NAME line";
    QTest::newRow("a bare password") << QByteArray("username=monitor\ns3cret\n") << ""
                                     << ""
                                     << "line 2 is neither username=NAME nor password=SECRET";
}

// A refusal never repeats the line, which may be the password.
void TestMqttOptions::credentialsText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, said);
    QString error;
    const std::optional<BrokerCredentials> credentials = credentialsFromText(text, &error);
    if (username.isEmpty()) {
        QVERIFY(!credentials);
        QCOMPARE(error, said);
        QVERIFY(!error.contains("s3cret"));
        return;
    }
    QVERIFY2(credentials, qPrintable(error));
    QCOMPARE(credentials->username, username);
    QCOMPARE(credentials->password, password);
}

QTEST_GUILESS_MAIN(TestMqttOptions)
#include "tst_mqttoptions.moc"
