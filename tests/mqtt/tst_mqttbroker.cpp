// quorvelctl monitor --mqtt against the real mosquitto broker: what a
// subscriber sees of two Converters with different word orders, a
// Converter stopped and started, the monitor killed, the broker restarted,
// TLS and a password file. Binds the protocol's fixed ports.
#include "mosquittobroker.h"

#include "tests/cli/ctlfixture.h"
#include "tests/monitor/httpget.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace {

const QString BrokerHost = OwnedLoopback::mqttHost(1);
const QString MonitorHost = OwnedLoopback::mqttHost(2);
// Low word and byte first, and its values.
const QString ConverterA = OwnedLoopback::mqttHost(10);
constexpr float LevelA = -0.375f;
constexpr int CodeA = 123456;
// High word and byte first.
const QString ConverterB = OwnedLoopback::mqttHost(11);
constexpr float LevelB = 21.7f;
constexpr int CodeB = -42;

QJsonObject payloadOf(const QString &line)
{
    return QJsonDocument::fromJson(line.section(QLatin1Char(' '), 2).toUtf8()).object();
}

} // namespace

class TestMqttBroker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void plantAsASubscriberSeesIt();
    void brokerRestartedMidRun();
    void secureBrokers_data();
    void secureBrokers();

private:
    // Both Converters, their simulators started, and the monitor publishing
    // to `broker` with `extra` options and environment.
    void startPlant();
    void
    startMonitor(const MosquittoBroker &broker, const QStringList &extra = {},
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    double metric(const QString &name)
    {
        const QByteArray text =
            httpGet(QStringLiteral("http://%1:%2/metrics").arg(MonitorHost).arg(monitorPort)).body;
        const QRegularExpression sample(QStringLiteral("^%1 (\\S+)$").arg(name),
                                        QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = sample.match(QString::fromUtf8(text));
        return match.hasMatch() ? match.captured(1).toDouble() : -1;
    }
    double converterUp(const QString &address)
    {
        return metricSamples(
                   httpGet(QStringLiteral("http://%1:%2/metrics").arg(MonitorHost).arg(monitorPort))
                       .body,
                   "quorvel_converter_up")
            .value(QStringLiteral("converter=\"%1\"").arg(address), -1);
    }
    // Waits until the retained (or live) value of `topic` has this value and
    // quality.
    bool waitForValue(MqttSubscriber &subscriber, const QString &topic, double value,
                      const QString &quality)
    {
        return runUntil(
            [&] {
                const QStringList lines = subscriber.of(topic);
                if (lines.isEmpty())
                    return false;
                const QJsonObject last = payloadOf(lines.last());
                // A float's shortest text reads back as that float.
                return float(last.value("value").toDouble()) == float(value)
                       && last.value("quality").toString() == quality
                       && !last.value("ts").toString().isEmpty();
            },
            15000);
    }
    void checkPlantValues(MqttSubscriber &subscriber, const QString &quality = "good")
    {
        QVERIFY2(waitForValue(subscriber, "quorvel/tank-a/Level", double(LevelA), quality),
                 qPrintable(subscriber.lines.join('\n') + monitor->errors));
        QVERIFY(waitForValue(subscriber, "quorvel/tank-a/Code", CodeA, quality));
        QVERIFY(
            waitForValue(subscriber, "quorvel/" + ConverterB + "/Level", double(LevelB), quality));
        QVERIFY(waitForValue(subscriber, "quorvel/" + ConverterB + "/Code", CodeB, quality));
    }

    std::unique_ptr<CtlFixture> fixture;
    std::unique_ptr<Service> monitor;
    SimProcess *simB = nullptr; // the fixture's
    quint16 monitorPort = 0;
};

void TestMqttBroker::init() { fixture = std::make_unique<CtlFixture>(); }

void TestMqttBroker::cleanup()
{
    monitor.reset();
    fixture.reset();
}

void TestMqttBroker::startPlant()
{
    // B's station is its neighbour's: neither could stand for one Converter.
    fixture->writeFile(CtlFixture::stateName(ConverterA),
                       "{\"wordOrder\":\"Low Word First\",\"byteOrder\":\"Low Byte First\","
                       "\"stationName\":\"tank-a\"}");
    fixture->writeFile(CtlFixture::stateName(ConverterB),
                       "{\"wordOrder\":\"High Word First\",\"byteOrder\":\"High Byte First\","
                       "\"stationName\":\"tank/b\"}");
    fixture->writeFile("a.json", registersOf(LevelA, CodeA));
    fixture->writeFile("b.json", registersOf(LevelB, CodeB));
    fixture->writeFile("registers.json", registersOf(0, 0));
    fixture->startSim(ConverterA, {"--registers", fixture->path("a.json")});
    simB = &fixture->startSim(ConverterB, {"--registers", fixture->path("b.json")});
}

void TestMqttBroker::startMonitor(const MosquittoBroker &broker, const QStringList &extra,
                                  const QProcessEnvironment &environment)
{
    monitorPort = freePort(MonitorHost);
    monitor = std::make_unique<Service>();
    monitor->process.setProcessEnvironment(environment);
    const QString scheme = broker.security == MosquittoBroker::Security::Tls ? "mqtts" : "mqtt";
    monitor->start(
        QStringLiteral(QUORVELCTL),
        QStringList{"monitor", ConverterA, ConverterB, "--descriptors",
                    fixture->path("registers.json"), "--every", "0.2", "--listen",
                    QStringLiteral("%1:%2").arg(MonitorHost).arg(monitorPort), "--mqtt",
                    QStringLiteral("%1://%2:%3").arg(scheme, broker.host).arg(broker.port)}
            + extra);
}

// A subscriber that joins late gets the retained topics; one that stays
// sees offline and online of a stopped Converter, its bad values, no
// repeat of an unchanged value, and the monitor's will after SIGKILL.
void TestMqttBroker::plantAsASubscriberSeesIt()
{
    MosquittoBroker broker(BrokerHost, MosquittoBroker::Security::None);
    QVERIFY2(broker.start(), qPrintable(broker.problem));
    startPlant();
    MqttSubscriber live(broker, "quorvel/#");
    startMonitor(broker);
    checkPlantValues(live);

    MqttSubscriber retained(broker, "quorvel/#");
    QVERIFY2(retained.waitFor("1 quorvel/monitor/status online"), qPrintable(monitor->errors));
    QVERIFY2(retained.waitFor("1 quorvel/tank-a/status online"),
             qPrintable(retained.lines.join('\n')));
    QVERIFY(retained.waitFor("1 quorvel/" + ConverterB + "/status online"));
    checkPlantValues(retained);
    QCOMPARE(retained.of("quorvel/tank-a/Level").first().left(2), "1 ");
    const QJsonObject info = payloadOf(retained.of("quorvel/tank-a/info").value(0));
    QCOMPARE(info.value("address").toString(), ConverterA);
    QCOMPARE(info.value("wordOrder").toString(), "Low Word First");
    QCOMPARE(info.value("descriptorFile").toString(), fixture->path("registers.json"));
    QCOMPARE(payloadOf(retained.of("quorvel/" + ConverterB + "/info").value(0))
                 .value("byteOrder")
                 .toString(),
             "High Byte First");

    // Fifteen periods more of unchanged values: each went out once.
    QTest::qWait(3000);
    QCOMPARE(live.of("quorvel/tank-a/Level").size(), 1);
    QCOMPARE(live.of("quorvel/" + ConverterB + "/Code").size(), 1);
    QCOMPARE(live.of("quorvel/tank-a/info").size(), 1);

    fixture.reset(); // both simulators stop
    QVERIFY(retained.waitFor("0 quorvel/tank-a/status offline"));
    checkPlantValues(retained, "bad");
    fixture = std::make_unique<CtlFixture>();
    startPlant();
    QVERIFY2(runUntil([&] { return retained.of("quorvel/tank-a/status").size() == 3; }, 15000),
             qPrintable(retained.lines.join('\n')));
    QCOMPARE(retained.of("quorvel/tank-a/status").last(), "0 quorvel/tank-a/status online");
    checkPlantValues(retained);

    ::kill(pid_t(monitor->process.processId()), SIGKILL);
    QVERIFY(retained.waitFor("0 quorvel/monitor/status offline", 60000));
    MqttSubscriber late(broker, "quorvel/monitor/status");
    QVERIFY(late.waitFor("1 quorvel/monitor/status offline"));
}

// Nothing is kept by the broker: whatever a subscriber sees after the
// restart, the monitor published again.
void TestMqttBroker::brokerRestartedMidRun()
{
    MosquittoBroker broker(BrokerHost, MosquittoBroker::Security::None);
    QVERIFY2(broker.start(), qPrintable(broker.problem));
    startPlant();
    startMonitor(broker);
    QVERIFY(runUntil([&] { return metric("quorvel_mqtt_connected") == 1; }, 15000));

    // B goes offline during the outage: what was due then is dropped, and
    // its latest state goes out when the broker is back.
    broker.stop();
    QVERIFY(runUntil([&] { return metric("quorvel_mqtt_connected") == 0; }, 15000));
    simB->stop();
    QVERIFY(runUntil([&] { return converterUp(ConverterB) == 0; }, 15000));
    QVERIFY(runUntil([&] { return metric("quorvel_mqtt_messages_dropped_total") > 0; }, 15000));
    QVERIFY2(broker.start(), qPrintable(broker.problem));
    QVERIFY(runUntil([&] { return metric("quorvel_mqtt_connected") == 1; }, 15000));

    MqttSubscriber after(broker, "quorvel/#");
    QVERIFY(after.waitFor("1 quorvel/monitor/status online"));
    QVERIFY(after.waitFor("1 quorvel/tank-a/status online"));
    QVERIFY2(after.waitFor("1 quorvel/" + ConverterB + "/status offline"),
             qPrintable(monitor->errors));
    QVERIFY(!after.of("quorvel/tank-a/info").isEmpty());
    QVERIFY(waitForValue(after, "quorvel/tank-a/Level", double(LevelA), "good"));
    QVERIFY(waitForValue(after, "quorvel/" + ConverterB + "/Code", CodeB, "bad"));
    QVERIFY(metric("quorvel_mqtt_messages_published_total") > 0);
    QVERIFY2(monitor->errors.contains("MQTT: connection to mqtt://" + BrokerHost),
             qPrintable(monitor->errors));
}

void TestMqttBroker::secureBrokers_data()
{
    QTest::addColumn<int>("security");
    QTest::addColumn<QStringList>("options"); // {CA} stands for the test's CA file
    QTest::addColumn<QString>("credentials"); // a file's text, "env" for the environment
    QTest::addColumn<bool>("connects");
    QTest::addColumn<QString>("said");

    const int tls = int(MosquittoBroker::Security::Tls);
    const int passwords = int(MosquittoBroker::Security::Passwords);
    const QString login = QStringLiteral("username=%1\npassword=%2\n")
                              .arg(MosquittoBroker::User, MosquittoBroker::Password);
    QTest::newRow("TLS verified against --mqtt-ca")
        << tls << QStringList{"--mqtt-ca", "{CA}"} << "" << true << "MQTT: connected";
    QTest::newRow("TLS against the system's store")
        << tls << QStringList{} << "" << false << "MQTT: cannot connect";
    QTest::newRow("TLS unverified") << tls << QStringList{"--mqtt-insecure"} << "" << true
                                    << "was not verified (--mqtt-insecure)";
    QTest::newRow("a credentials file")
        << passwords << QStringList{} << login << true << "MQTT: connected";
    QTest::newRow("the environment")
        << passwords << QStringList{} << "env" << true << "MQTT: connected";
    QTest::newRow("a wrong password")
        << passwords << QStringList{}
        << QStringLiteral("username=%1\npassword=wrong\n").arg(MosquittoBroker::User) << false
        << "not authorised";
    QTest::newRow("no credentials")
        << passwords << QStringList{} << "" << false << "not authorised";
}

// The password is never said, on either stream.
void TestMqttBroker::secureBrokers()
{
    QFETCH(int, security);
    QFETCH(QStringList, options);
    QFETCH(QString, credentials);
    QFETCH(bool, connects);
    QFETCH(QString, said);
    MosquittoBroker broker(BrokerHost, MosquittoBroker::Security(security));
    QVERIFY2(broker.start(), qPrintable(broker.problem));
    startPlant();
    options.replaceInStrings("{CA}", broker.path("ca.pem"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QUORVEL_MQTT_USERNAME");
    environment.remove("QUORVEL_MQTT_PASSWORD");
    if (credentials == "env") {
        environment.insert("QUORVEL_MQTT_USERNAME", MosquittoBroker::User);
        environment.insert("QUORVEL_MQTT_PASSWORD", MosquittoBroker::Password);
    } else if (!credentials.isEmpty()) {
        fixture->writeFile("login", credentials.toUtf8());
        options << "--mqtt-credentials" << fixture->path("login");
    }
    startMonitor(broker, options, environment);
    QVERIFY2(runUntil([&] { return monitor->errors.contains(said); }, 15000),
             qPrintable(monitor->errors));
    QCOMPARE(metric("quorvel_mqtt_connected"), connects ? 1.0 : 0.0);
    if (connects) {
        QStringList subscriberOptions{"-u", MosquittoBroker::User, "-P", MosquittoBroker::Password};
        if (security == int(MosquittoBroker::Security::Tls))
            subscriberOptions = {"--cafile", broker.path("ca.pem")};
        MqttSubscriber subscriber(broker, "quorvel/#", subscriberOptions);
        checkPlantValues(subscriber);
    }
    monitor->process.terminate();
    QVERIFY(monitor->process.waitForFinished(5000));
    const QString everything = monitor->errors + QString::fromUtf8(monitor->process.readAll());
    QVERIFY2(!everything.contains(MosquittoBroker::Password), qPrintable(everything));
}

QTEST_GUILESS_MAIN(TestMqttBroker)
#include "tst_mqttbroker.moc"
