// quorvelctl get and set against simulated Converters: cloning one Converter
// to another, files that are refused before anything is sent, and writes
// that fail or read back differently.
#include "ctlfixture.h"
#include "ctlrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString Source = QStringLiteral("127.0.0.2");
const QString Target = QStringLiteral("127.0.0.3");

QJsonObject jsonObject(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }
} // namespace

class TestCtlSettings : public QObject
{
    Q_OBJECT

private slots:
    void init() { fixture = std::make_unique<CtlFixture>(); }
    void cleanup() { fixture.reset(); }

    void cloneWithNewLan1();
    void valuesTheWindowCannotShowSurvive();
    void dryRunListsChangesAndWritesNothing();
    void invalidFileIsRefusedBeforeSending_data();
    void invalidFileIsRefusedBeforeSending();
    void everyBrokenRuleIsNamed();
    void failedWrite_data();
    void failedWrite();
    void readBackDiffers();

private:
    // The document of the Converter at `address`, read with get.
    QJsonObject get(const QString &address)
    {
        const CtlResult result = runCtl({"get", address});
        if (result.exitCode != 0)
            qFatal("get failed: %s", qPrintable(result.err));
        return jsonObject(result.out.toUtf8());
    }
    QString writeDocument(const QJsonObject &document)
    {
        fixture->writeFile(QStringLiteral("config.json"), QJsonDocument(document).toJson());
        return fixture->path(QStringLiteral("config.json"));
    }

    std::unique_ptr<CtlFixture> fixture;
};

void TestCtlSettings::cloneWithNewLan1()
{
    fixture->writeFile(
        QStringLiteral("state-127.0.0.2.json"),
        QJsonDocument(QJsonObject{{"slaveId", 42}, {"stationName", "line-3"}, {"twoSensors", true}})
            .toJson());
    fixture->startSim(Source, {"--modbus-port", "0"});
    fixture->startSim(Target, {"--modbus-port", "0"});

    const QString backup = fixture->path(QStringLiteral("backup.json"));
    const CtlResult got = runCtl({"get", Source, "-o", backup});
    QCOMPARE(got.exitCode, 0);
    QJsonObject clone = jsonObject(fixture->readFile(QStringLiteral("backup.json")));
    QCOMPARE(clone.value("stationName").toString(), QStringLiteral("line-3"));
    clone.insert("lan1Ip", "192.168.1.77");

    const CtlResult set =
        runCtl({"set", Target, writeDocument(clone), "--read-back-at", Target, "--wait", "5"});
    QCOMPARE(set.exitCode, 0);
    QVERIFY2(set.out.contains("lan1Ip: \"192.168.1.100\" -> \"192.168.1.77\""),
             qPrintable(set.out));
    QVERIFY2(set.out.contains("Verified: every field matches."), qPrintable(set.out));

    // The second Converter now holds the first one's configuration, but for LAN1.
    QJsonObject source = get(Source);
    source.insert("lan1Ip", "192.168.1.77");
    QCOMPARE(get(Target), source);
    const QJsonObject stored =
        jsonObject(fixture->readFile(QStringLiteral("state-127.0.0.3.json")));
    QCOMPARE(stored.value("slaveId").toInt(), 42);
    QCOMPARE(stored.value("lan1Ip").toString(), QStringLiteral("192.168.1.77"));
}

void TestCtlSettings::valuesTheWindowCannotShowSurvive()
{
    const QJsonObject unusual{{"mode", 9},     {"twoSensors", 2},      {"sensorB1", 3},
                              {"parity", 7},   {"baudRate", 12345},    {"dataBits", 4},
                              {"stopBits", 0}, {"serialInterface", 5}, {"sshEnable", 2}};
    fixture->writeFile(QStringLiteral("state-127.0.0.2.json"), QJsonDocument(unusual).toJson());
    fixture->startSim(Source, {"--modbus-port", "0"});
    fixture->startSim(Target, {"--modbus-port", "0"});

    const QString backup = fixture->path(QStringLiteral("backup.json"));
    QCOMPARE(runCtl({"get", Source, "-o", backup}).exitCode, 0);
    const CtlResult set = runCtl({"set", Target, backup, "--wait", "5"});
    QCOMPARE(set.exitCode, 0);
    QVERIFY2(set.out.contains("mode: \"Modbus TCP\" -> 9"), qPrintable(set.out));

    // The document maps every byte of the record, so equal documents are
    // equal records.
    QCOMPARE(get(Target), get(Source));
    const QJsonObject stored =
        jsonObject(fixture->readFile(QStringLiteral("state-127.0.0.3.json")));
    for (auto it = unusual.begin(); it != unusual.end(); ++it)
        QCOMPARE(stored.value(it.key()), it.value());
}

void TestCtlSettings::dryRunListsChangesAndWritesNothing()
{
    fixture->startSim(Target, {"--modbus-port", "0"});
    QJsonObject document = get(Target);
    document.insert("slaveId", 9);
    const CtlResult result = runCtl({"set", Target, writeDocument(document), "--dry-run"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("slaveId: 1 -> 9"), qPrintable(result.out));
    QVERIFY(!result.out.contains("Written"));
    QCOMPARE(get(Target).value("slaveId").toInt(), 1);
}

void TestCtlSettings::invalidFileIsRefusedBeforeSending_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("not JSON") << QByteArray("{ \"lan1Ip\": ")
                              << QStringList{"config.json: not a configuration"};
    QTest::newRow("an array") << QByteArray("[]")
                              << QStringList{"the document is not a JSON object"};
    QTest::newRow("wrong type") << QByteArray("{ \"twoSensors\": \"yes\" }")
                                << QStringList{"twoSensors"};
}

void TestCtlSettings::invalidFileIsRefusedBeforeSending()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, messages);

    fixture->startSim(Target, {"--modbus-port", "0"});
    fixture->writeFile(QStringLiteral("config.json"), content);
    const CtlResult result = runCtl({"set", Target, fixture->path("config.json")});
    QCOMPARE(result.exitCode, 2);
    for (const QString &message : messages)
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(!result.out.contains("Written"));
    QVERIFY(!QFile::exists(fixture->statePath(Target)));
}

void TestCtlSettings::everyBrokenRuleIsNamed()
{
    fixture->startSim(Target, {"--modbus-port", "0"});
    QJsonObject document = get(Target);
    document.insert("lan1Netmask", "255.0.255.0");
    document.insert("lan2Ip", "192.168.1.20"); // the LAN1 network
    document.insert("slaveId", 0);
    document.insert("stationName", "line-");
    const QString file = writeDocument(document);
    const CtlResult result = runCtl({"set", Target, file});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("is not a valid configuration; nothing was sent"),
             qPrintable(result.err));
    for (const QString &field :
         QStringList{"lan1Netmask", "lan1Ip", "lan2Ip", "slaveId", "stationName"})
        QVERIFY2(result.err.contains(QStringLiteral("%1: %2: ").arg(file, field)),
                 qPrintable(field));
    QVERIFY(!QFile::exists(fixture->statePath(Target)));
}

void TestCtlSettings::failedWrite_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("NewSettingsAck lost")
        << QStringList{"--drop", "NewSettings"} << 1 << "no NewSettingsAck";
    QTest::newRow("FinishAck lost: may be stored")
        << QStringList{"--drop", "Finish"} << 5 << "may be stored";
    QTest::newRow("FinishAck without the tag")
        << QStringList{"--wrong-tag"} << 3 << "without the finish tag";
}

void TestCtlSettings::failedWrite()
{
    QFETCH(QStringList, faults);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    fixture->startSim(Target, QStringList{"--modbus-port", "0"} + faults);
    QJsonObject document = get(Target);
    document.insert("slaveId", 9);
    const CtlResult result =
        runCtl({"set", Target, writeDocument(document), "--timeout", "300", "--wait", "1"});
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(!result.out.contains("Verified"));
}

void TestCtlSettings::readBackDiffers()
{
    // The Converter answering at the read-back address holds another
    // configuration than the one written: what a Converter that stored
    // something else would report.
    fixture->writeFile(QStringLiteral("state-127.0.0.2.json"),
                       QJsonDocument(QJsonObject{{"slaveId", 42}}).toJson());
    fixture->startSim(Source, {"--modbus-port", "0"});
    fixture->startSim(Target, {"--modbus-port", "0"});
    QJsonObject document = get(Target);
    document.insert("slaveId", 9);
    const CtlResult result =
        runCtl({"set", Target, writeDocument(document), "--read-back-at", Source, "--wait", "2"});
    QCOMPARE(result.exitCode, 4);
    QVERIFY2(result.err.contains("the read-back differs"), qPrintable(result.err));
    QVERIFY2(result.err.contains("slaveId: 9 -> 42"), qPrintable(result.err));

    const CtlResult json = runCtl({"set", Target, writeDocument(document), "--read-back-at", Source,
                                   "--wait", "2", "--json"});
    QCOMPARE(json.exitCode, 4);
    const QJsonObject report = jsonObject(json.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), 4);
    QVERIFY(report.value("written").toBool());
    QVERIFY(!report.value("verified").toBool());
    QCOMPARE(report.value("differences").toArray().first().toString(),
             QStringLiteral("slaveId: 9 -> 42"));
}

QTEST_GUILESS_MAIN(TestCtlSettings)
#include "tst_ctlsettings.moc"
