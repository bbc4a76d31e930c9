// The Sparkplug B profile without a broker: plant states in, messages out,
// each payload decoded by protoc from the schema and checked field by field.
#include "mqtt/sparkplug/sparkplugprofile.h"
#include "sparkplugdecode.h"

#include <QTest>

#include <cmath>

namespace {

const SparkplugSettings Edge{QStringLiteral("Plant"), QStringLiteral("monitor-1")};
const QDateTime Now = QDateTime::fromMSecsSinceEpoch(1798761600123, Qt::UTC);

RegisterDescriptor descriptor(const char *source, qint32 address, qint32 type)
{
    RegisterDescriptor d;
    d.source = QLatin1String(source);
    d.address = address;
    d.type = type;
    return d;
}

ConverterSnapshot converter(const char *address, const char *station, QList<double> values)
{
    ConverterSnapshot c;
    c.address = QHostAddress(QLatin1String(address));
    c.up = true;
    c.values = std::move(values);
    ConverterIdentity identity;
    identity.station = QLatin1String(station);
    identity.mode = QStringLiteral("Modbus TCP");
    identity.lan1Address = QLatin1String(address);
    identity.softwareVersion = QStringLiteral("2.1");
    identity.wordOrder = QStringLiteral("High Word First");
    identity.byteOrder = QStringLiteral("High Byte First");
    c.identity = identity;
    return c;
}

// Two Converters, one named by its station, the other by its address.
PlantView fixturePlant()
{
    return {{converter("192.168.0.10", "line-a", {12.5, 7}),
             converter("192.168.0.11", "", {3.25, -1})},
            {descriptor("Concentration", 0, 1), descriptor("Status", 2, 0)},
            QStringLiteral("registers.json")};
}

struct Step {
    enum Kind {
        Connect,
        Update,
        Set,
        Down,
        Up,
        Station,
        WordOrder,
        Remove,
        Reload,
        Read,
        Command
    };
    Kind kind;
    int converter;
    int index;
    double value;
    QString text;    // a station, an order, a command's topic
    QByteArray data; // a command's payload (in protoc's text format when it is one)
};

Step step(Step::Kind kind, int c = 0, QString text = {}) { return {kind, c, 0, 0, text, {}}; }
Step connection() { return step(Step::Connect); }
Step update() { return step(Step::Update); }
Step set(int c, int index, double value) { return {Step::Set, c, index, value, {}, {}}; }
Step down(int c) { return step(Step::Down, c); }
Step up(int c) { return step(Step::Up, c); }
Step station(int c, const char *name) { return step(Step::Station, c, QLatin1String(name)); }
Step wordOrder(int c, const char *o) { return step(Step::WordOrder, c, QLatin1String(o)); }
Step remove(int c) { return step(Step::Remove, c); }
// The descriptors change: every value is dropped until the next read.
Step reload() { return step(Step::Reload); }
Step read() { return step(Step::Read); }
Step command(const char *topic, const char *payload)
{
    return {Step::Command, 0, 0, 0, QLatin1String(topic), QByteArray(payload)};
}
Step rebirth(bool value)
{
    return command("spBv1.0/Plant/NCMD/monitor-1",
                   value ? "metrics { name: \"Node Control/Rebirth\" datatype: 11 "
                           "boolean_value: true }"
                         : "metrics { name: \"Node Control/Rebirth\" datatype: 11 "
                           "boolean_value: false }");
}

// "TYPE[/device] [seq] [name=value...]": the values for the node's messages
// and data; births of devices are checked whole by deviceBirth().
QString line(const MqttMessage &message)
{
    const DecodedPayload payload = decodeSparkplug(message.payload);
    const QString type = message.topic.section(QLatin1Char('/'), 2, 2);
    const QString device = message.topic.section(QLatin1Char('/'), 4);
    QStringList parts{device.isEmpty() ? type : type + QLatin1Char('/') + device};
    if (payload.fields.contains(QStringLiteral("seq")))
        parts << payload.fields.value(QStringLiteral("seq"));
    if (type != QLatin1String("DBIRTH"))
        parts << payload.metricValues();
    return parts.join(QLatin1Char(' '));
}

class Run
{
public:
    SparkplugProfile profile{Edge};
    PlantView plant = fixturePlant();
    QList<MqttMessage> messages;

    void apply(const Step &step)
    {
        ConverterSnapshot *c =
            &plant.converters[std::min<qsizetype>(step.converter, plant.converters.size() - 1)];
        switch (step.kind) {
        case Step::Connect:
            messages.append(profile.will());
            messages.append(profile.connected(plant, Now));
            break;
        case Step::Update:
            messages.append(profile.update(plant, Now));
            break;
        case Step::Set:
            c->values[step.index] = step.value;
            break;
        case Step::Down:
        case Step::Up:
            c->up = step.kind == Step::Up;
            break;
        case Step::Station:
            c->identity->station = step.text;
            break;
        case Step::WordOrder:
            c->identity->wordOrder = step.text;
            break;
        case Step::Remove:
            plant.converters.removeAt(step.converter);
            break;
        case Step::Reload:
            plant.descriptors[1].source = QStringLiteral("State");
            for (ConverterSnapshot &each : plant.converters)
                each.values.clear();
            break;
        case Step::Read:
            for (qsizetype k = 0; k < plant.converters.size(); ++k)
                plant.converters[k].values = fixturePlant().converters.at(k).values;
            break;
        case Step::Command:
            messages.append(profile.received({step.text, step.data.startsWith("metrics")
                                                             ? encodeSparkplug(step.data)
                                                             : step.data},
                                             plant, Now));
            break;
        }
    }
};

const QStringList Births = {"NDEATH bdSeq=0", "NBIRTH 0 bdSeq=0 Node Control/Rebirth=false",
                            "DBIRTH/line-a 1", "DBIRTH/192.168.0.11 2"};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestSparkplugProfile : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void deviceBirth();
    void registerDatatypes_data();
    void registerDatatypes();
    void seqWrapsAcrossTheSession();
    void willCarriesTheConnectionsBdSeq();
    void ids_data();
    void ids();
};

void TestSparkplugProfile::sequences_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("connect: the node's birth, then one per device")
        << QList<Step>{connection()} << Births;
    QTest::newRow("nothing before a connection")
        << QList<Step>{update(), set(0, 0, 13), update()} << QStringList{};
    QTest::newRow("unchanged values: no data")
        << QList<Step>{connection(), update(), update()} << Births;
    QTest::newRow("a changed float alone, once")
        << QList<Step>{connection(), set(0, 0, 13.5), update(), update()}
        << Births + QStringList{"DDATA/line-a 3 Registers/Concentration=13.5"};
    QTest::newRow("a negative integer in two's complement")
        << QList<Step>{connection(), set(1, 1, -2), update()}
        << Births + QStringList{"DDATA/192.168.0.11 3 Registers/Status=4294967294"};
    QTest::newRow("two Converters change: one message each, in the targets' order")
        << QList<Step>{connection(), set(1, 0, 1), set(0, 1, 8), update()}
        << Births
               + QStringList{"DDATA/line-a 3 Registers/Status=8",
                             "DDATA/192.168.0.11 4 Registers/Concentration=1"};
    QTest::newRow("a register that reads NaN is reported once")
        << QList<Step>{connection(), set(0, 0, std::nan("")), update(), update()}
        << Births + QStringList{"DDATA/line-a 3 Registers/Concentration=nan"};
    QTest::newRow("a stopped Converter's death, its birth when it answers")
        << QList<Step>{connection(), down(1), update(), update(), up(1), update()}
        << Births + QStringList{"DDEATH/192.168.0.11 3", "DBIRTH/192.168.0.11 4"};
    QTest::newRow("down at the connection: born when it answers")
        << QList<Step>{down(1), connection(), up(1), update()}
        << QStringList{"NDEATH bdSeq=0", "NBIRTH 0 bdSeq=0 Node Control/Rebirth=false",
                       "DBIRTH/line-a 1", "DBIRTH/192.168.0.11 2"};
    QTest::newRow("a new word order is data")
        << QList<Step>{connection(), wordOrder(0, "Low Word First"), update()}
        << Births + QStringList{"DDATA/line-a 3 Identity/Word Order=Low Word First"};
    QTest::newRow("a new station is a new device")
        << QList<Step>{connection(), station(0, "line-b"), update()}
        << Births + QStringList{"DDEATH/line-a 3", "DBIRTH/line-b 4"};
    QTest::newRow("a target dropped by a reload: its death")
        << QList<Step>{connection(), remove(0), update()}
        << Births + QStringList{"DDEATH/line-a 3"};
    QTest::newRow("new descriptors: deaths until read, then births")
        << QList<Step>{connection(), reload(), update(), update(), read(), update()}
        << Births
               + QStringList{"DDEATH/line-a 3", "DDEATH/192.168.0.11 4", "DBIRTH/line-a 5",
                             "DBIRTH/192.168.0.11 6"};
    QTest::newRow("a rebirth request: the births again from seq 0, data after them")
        << QList<Step>{connection(), set(0, 0, 1), update(), rebirth(true), set(0, 0, 2), update()}
        << Births
               + QStringList{"DDATA/line-a 3 Registers/Concentration=1",
                             "NBIRTH 0 bdSeq=0 Node Control/Rebirth=false", "DBIRTH/line-a 1",
                             "DBIRTH/192.168.0.11 2", "DDATA/line-a 3 Registers/Concentration=2"};
    QTest::newRow("rebirth set to false: nothing")
        << QList<Step>{connection(), rebirth(false)} << Births;
    QTest::newRow("a rebirth for another node: nothing")
        << QList<Step>{connection(), command("spBv1.0/Plant/NCMD/monitor-2",
                                             "metrics { name: \"Node Control/Rebirth\" "
                                             "boolean_value: true }")}
        << Births;
    QTest::newRow("a command that is no payload: nothing")
        << QList<Step>{connection(), command("spBv1.0/Plant/NCMD/monitor-1", "\xff\xff\xff")}
        << Births;
    QTest::newRow("a new connection: the next bdSeq, births from seq 0")
        << QList<Step>{connection(), set(0, 0, 1), update(), connection()}
        << Births
               + QStringList{"DDATA/line-a 3 Registers/Concentration=1", "NDEATH bdSeq=1",
                             "NBIRTH 0 bdSeq=1 Node Control/Rebirth=false", "DBIRTH/line-a 1",
                             "DBIRTH/192.168.0.11 2"};
}

void TestSparkplugProfile::sequences()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, lines);

    Run run;
    for (const Step &step : steps)
        run.apply(step);
    QStringList seen;
    for (const MqttMessage &message : run.messages)
        seen.append(line(message));
    QCOMPARE(seen, lines);
}

void TestSparkplugProfile::deviceBirth()
{
    Run run;
    run.apply(connection());
    QCOMPARE(run.messages.size(), 4);
    const QString ms = QString::number(Now.toMSecsSinceEpoch());
    const QStringList topics = {"spBv1.0/Plant/NBIRTH/monitor-1",
                                "spBv1.0/Plant/DBIRTH/monitor-1/line-a"};
    for (int k = 1; k <= 2; ++k) {
        const MqttMessage &birth = run.messages.at(k);
        QCOMPARE(birth.topic, topics.at(k - 1));
        QCOMPARE(birth.qos, 0);
        QVERIFY(!birth.retain);
        const DecodedPayload payload = decodeSparkplug(birth.payload);
        QVERIFY(payload.decoded);
        QCOMPARE(payload.fields.value("timestamp"), ms);
        for (const auto &metric : payload.metrics)
            QCOMPARE(metric.value("timestamp"), ms);
    }
    QStringList metrics;
    for (const auto &metric : decodeSparkplug(run.messages.at(1).payload).metrics)
        metrics << metric.value("name") + ':' + metric.value("datatype");
    QCOMPARE(metrics, (QStringList{"bdSeq:4", "Node Control/Rebirth:11"}));

    metrics.clear();
    const DecodedPayload device = decodeSparkplug(run.messages.at(2).payload);
    for (const auto &metric : device.metrics)
        metrics << metric.value("name") + ':' + metric.value("datatype");
    QCOMPARE(metrics, (QStringList{"Registers/Concentration:9", "Registers/Status:3",
                                   "Identity/Address:12", "Identity/Station:12", "Identity/Mode:12",
                                   "Identity/LAN1 Address:12", "Identity/Software Version:12",
                                   "Identity/Factory Reset Version:12", "Identity/Word Order:12",
                                   "Identity/Byte Order:12", "Identity/Descriptor File:12"}));
    QCOMPARE(device.metricValues(),
             (QStringList{"Registers/Concentration=12.5", "Registers/Status=7",
                          "Identity/Address=192.168.0.10", "Identity/Station=line-a",
                          "Identity/Mode=Modbus TCP", "Identity/LAN1 Address=192.168.0.10",
                          "Identity/Software Version=2.1",
                          "Identity/Factory Reset Version=", "Identity/Word Order=High Word First",
                          "Identity/Byte Order=High Byte First",
                          "Identity/Descriptor File=registers.json"}));
}

void TestSparkplugProfile::registerDatatypes_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("metric");

    QTest::newRow("type 1 is a Float") << 1 << 12.5 << "9 float_value 12.5";
    QTest::newRow("type 0 is an Int32") << 0 << -1.0 << "3 int_value 4294967295";
    QTest::newRow("type 2 is an Int32") << 2 << 2147483647.0 << "3 int_value 2147483647";
    QTest::newRow("type -1 is an Int32") << -1 << -2147483648.0 << "3 int_value 2147483648";
}

void TestSparkplugProfile::registerDatatypes()
{
    QFETCH(qint32, type);
    QFETCH(double, value);
    QFETCH(QString, metric);

    SparkplugProfile profile{Edge};
    PlantView plant = fixturePlant();
    plant.descriptors = {descriptor("Reading", 0, type)};
    plant.converters = {converter("192.168.0.10", "", {value})};
    profile.will();
    const QList<MqttMessage> births = profile.connected(plant, Now);
    QCOMPARE(births.size(), 2);
    const auto decoded = decodeSparkplug(births.at(1).payload).metrics.value(0);
    const QString field = metric.section(' ', 1, 1);
    QCOMPARE(decoded.value("name"), "Registers/Reading");
    QCOMPARE(decoded.value("datatype") + ' ' + field + ' ' + decoded.value(field), metric);
}

void TestSparkplugProfile::seqWrapsAcrossTheSession()
{
    Run run;
    run.apply(connection());
    for (int k = 1; k <= 300; ++k) {
        run.apply(set(0, 1, k));
        run.apply(update());
    }
    // NDEATH, then seq 0-2 for the births and 3, 4, ... for the data.
    for (qsizetype k = 1; k < run.messages.size(); ++k)
        if (k < 10 || (k > 250 && k < 262) || k > run.messages.size() - 5)
            QCOMPARE(decodeSparkplug(run.messages.at(k).payload).fields.value("seq"),
                     QString::number((k - 1) % 256));
}

void TestSparkplugProfile::willCarriesTheConnectionsBdSeq()
{
    SparkplugProfile profile{Edge};
    const PlantView plant = fixturePlant();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    for (int connection = 0; connection <= 257; ++connection) {
        const MqttMessage will = profile.will();
        const QList<MqttMessage> births = profile.connected(plant, Now);
        if (connection > 2 && connection < 254)
            continue;
        const QString bdSeq = QStringLiteral("bdSeq=%1").arg(connection % 256);
        QCOMPARE(will.topic, "spBv1.0/Plant/NDEATH/monitor-1");
        QCOMPARE(will.qos, 1);
        QVERIFY(!will.retain);
        const DecodedPayload death = decodeSparkplug(will.payload);
        QVERIFY(!death.fields.contains("seq"));
        QVERIFY(death.fields.value("timestamp").toLongLong() >= before);
        QCOMPARE(death.metricValues(), QStringList{bdSeq});
        QCOMPARE(decodeSparkplug(births.at(0).payload).metricValues().value(0), bdSeq);
    }
}

void TestSparkplugProfile::ids_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("problem");

    QTest::newRow("plain ids") << "Plant 1"
                               << "monitor-ä"
                               << "";
    QTest::newRow("an empty group") << ""
                                    << "n"
                                    << "--sparkplug-group \"\": a Sparkplug id may not be empty";
    QTest::newRow("a slash in the node")
        << "g"
        << "a/b"
        << "--sparkplug-node \"a/b\": a Sparkplug id may not hold '/'";
    QTest::newRow("a wildcard") << "g+"
                                << "n"
                                << "--sparkplug-group \"g+\": a Sparkplug id may not hold '+'";
    QTest::newRow("a multi-level wildcard")
        << "g"
        << "#"
        << "--sparkplug-node \"#\": a Sparkplug id may not hold '#'";
    QTest::newRow("a lone surrogate")
        << "g" << QString(QChar(0xd800))
        << QStringLiteral("--sparkplug-node \"%1\": a Sparkplug id must be valid UTF-8")
               .arg(QChar(0xd800));
}

void TestSparkplugProfile::ids()
{
    QFETCH(QString, group);
    QFETCH(QString, node);
    QFETCH(QString, problem);

    QCOMPARE(sparkplugSettingsProblem({group, node}), problem);
}

QTEST_GUILESS_MAIN(TestSparkplugProfile)
#include "tst_sparkplugprofile.moc"
