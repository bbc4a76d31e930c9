// quorvelctl monitor --mqtt-profile sparkplug against the real mosquitto: a
// subscriber sees the births with each simulator's values decoded in its own
// order, data when an order changes, the births again on a rebirth command,
// a device's death when its simulator stops and the node's death as the
// will when the monitor is killed. Every
// payload is decoded by protoc. Binds the protocol's fixed ports.
#include "payloadrecorder.h"
#include "sparkplugdecode.h"

#include "tests/cli/ctlfixture.h"
#include "tests/cli/ctlrun.h"
#include "tests/monitor/monitorprocess.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace {

const QString Low = OwnedLoopback::sparkplugHost(140);  // low word and byte first
const QString High = OwnedLoopback::sparkplugHost(141); // the simulator's default order
const QString Topics = QStringLiteral("spBv1.0/Plant/");

QString metricValue(const DecodedPayload &payload, const QString &name)
{
    for (const QString &value : payload.metricValues())
        if (value.startsWith(name + QLatin1Char('=')))
            return value.mid(name.size() + 1);
    return {};
}

} // namespace

class TestSparkplugBroker : public QObject
{
    Q_OBJECT

private slots:
    void plantAsAnEdgeNode();
};

void TestSparkplugBroker::plantAsAnEdgeNode()
{
    CtlFixture fixture;
    MosquittoBroker broker(OwnedLoopback::sparkplugHost(130), MosquittoBroker::Security::None);
    QVERIFY2(broker.start(), qPrintable(broker.problem));
    TopicRecorder recorder(broker, Topics + "#");
    QVERIFY2(recorder.waitUntilSubscribed(broker, Topics + "probe"),
             qPrintable(recorder.sub.readAllStandardError()));

    fixture.writeFile(CtlFixture::stateName(Low),
                      "{\"wordOrder\":\"Low Word First\",\"byteOrder\":\"Low Byte First\"}");
    fixture.writeFile("registers.json", registersOf(-0.375f, -123456));
    fixture.startSim(Low, {"--registers", fixture.path("registers.json")});
    SimProcess &high = fixture.startSim(High, {"--registers", fixture.path("registers.json")});
    Service monitor;
    monitor.start(QStringLiteral(QUORVELCTL),
                  {"monitor", Low, High, "--descriptors", fixture.path("registers.json"), "--every",
                   "0.2", "--listen",
                   QStringLiteral("%1:%2")
                       .arg(OwnedLoopback::sparkplugHost(131))
                       .arg(freePort(OwnedLoopback::sparkplugHost(131))),
                   "--mqtt", QStringLiteral("mqtt://%1:%2").arg(broker.host).arg(broker.port),
                   "--mqtt-profile", "sparkplug", "--sparkplug-group", "Plant", "--sparkplug-node",
                   "monitor-1"});

    // The edge node's messages in order, decoded; the device of each address.
    QList<TopicRecorder::Message> seen;
    QList<DecodedPayload> decoded;
    QMap<QString, QString> deviceOf;
    qsizetype read = 0;
    const auto until = [&](const auto &done) {
        return runUntil(
            [&] {
                const QList<TopicRecorder::Message> &all = recorder.messages();
                for (; read < all.size(); ++read) {
                    // The probe and the test's own command are not the node's.
                    if (all.at(read).topic == Topics + "probe"
                        || all.at(read).topic == Topics + "NCMD/monitor-1")
                        continue;
                    seen.append(all.at(read));
                    decoded.append(decodeSparkplug(all.at(read).payload));
                    if (seen.last().topic.contains(QLatin1String("/DBIRTH/")))
                        deviceOf.insert(metricValue(decoded.last(), "Identity/Address"),
                                        seen.last().topic.section('/', 4));
                }
                return done();
            },
            15000);
    };
    const auto has = [&](const QString &type, const QString &device, const QString &metric) {
        const QString topic = Topics + type + "/monitor-1" + (device.isEmpty() ? "" : "/" + device);
        for (qsizetype k = 0; k < seen.size(); ++k)
            if (seen.at(k).topic == topic
                && (metric.isEmpty() || decoded.at(k).metricValues().contains(metric)))
                return true;
        return false;
    };
    QVERIFY2(until([&] { return deviceOf.size() == 2; }), qPrintable(monitor.errors));

    QCOMPARE(seen.first().topic, Topics + "NBIRTH/monitor-1");
    QCOMPARE(metricValue(decoded.first(), "bdSeq"), "0");
    for (const QString &address : {Low, High}) {
        QVERIFY2(has("DBIRTH", deviceOf.value(address), "Registers/Level=-0.375"),
                 qPrintable(address));
        QVERIFY2(has("DBIRTH", deviceOf.value(address), "Registers/Code=4294843840"),
                 qPrintable(address));
    }

    // The low-first Converter set to high first: data with its new order and
    // no register, whose value reads the same in the new order.
    const CtlResult got = runCtl({"get", Low, "-o", fixture.path("config.json")});
    QCOMPARE(got.exitCode, 0);
    QJsonObject config = QJsonDocument::fromJson(fixture.readFile("config.json")).object();
    config.insert("wordOrder", "High Word First");
    config.insert("byteOrder", "High Byte First");
    fixture.writeFile("config.json", QJsonDocument(config).toJson());
    QCOMPARE(runCtl({"set", Low, fixture.path("config.json"), "--wait", "10"}).exitCode, 0);
    QVERIFY2(until([&] {
                 return has("DDATA", deviceOf.value(Low), "Identity/Word Order=High Word First");
             }),
             qPrintable(monitor.errors));

    // A host's rebirth request: the births again, from seq 0.
    QProcess rebirth;
    rebirth.start(QStringLiteral("mosquitto_pub"),
                  {"-h", broker.host, "-p", QString::number(broker.port), "-q", "1", "-t",
                   Topics + "NCMD/monitor-1", "-s"});
    rebirth.write(encodeSparkplug("metrics { name: \"Node Control/Rebirth\" datatype: 11 "
                                  "boolean_value: true }"));
    rebirth.closeWriteChannel();
    QVERIFY(rebirth.waitForFinished(10000) && rebirth.exitCode() == 0);
    const auto count = [&](const char *type) {
        return std::count_if(seen.begin(), seen.end(), [&](const TopicRecorder::Message &m) {
            return m.topic.section('/', 2, 2) == QLatin1String(type);
        });
    };
    QVERIFY2(until([&] { return count("NBIRTH") == 2 && count("DBIRTH") == 4; }),
             qPrintable(monitor.errors));

    high.stop();
    QVERIFY2(until([&] { return has("DDEATH", deviceOf.value(High), {}); }),
             qPrintable(monitor.errors));

    ::kill(pid_t(monitor.process.processId()), SIGKILL);
    QVERIFY(until([&] { return has("NDEATH", {}, "bdSeq=0"); }));

    // One seq from each NBIRTH on, births before data; the will without
    // seq, and nothing retained.
    for (qsizetype k = 0, next = 0; k < seen.size(); ++k) {
        QVERIFY2(!seen.at(k).retained, qPrintable(seen.at(k).topic));
        if (seen.at(k).topic.contains(QLatin1String("/NBIRTH/")))
            next = 0;
        if (seen.at(k).topic.contains(QLatin1String("/NDEATH/")))
            QVERIFY(!decoded.at(k).fields.contains("seq"));
        else
            QCOMPARE(decoded.at(k).fields.value("seq"), QString::number(next++ % 256));
        if (seen.at(k).topic.contains(QLatin1String("/DDATA/")))
            for (const QString &value : decoded.at(k).metricValues())
                QVERIFY2(!value.startsWith(QLatin1String("Registers/")), qPrintable(value));
    }
}

QTEST_GUILESS_MAIN(TestSparkplugBroker)
#include "tst_sparkplugbroker.moc"
