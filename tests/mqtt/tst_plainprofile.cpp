// The plain profile from a PlantView to messages: which topics go out, when,
// and with what payload.
#include "mqtt/plainpayloads.h"
#include "mqtt/plainprofile.h"

#include "modbus/registerframe.h"

#include <QTest>

#include <limits>

namespace {

const QDateTime Start = QDateTime::fromString(QStringLiteral("2026-12-19T08:00:00Z"), Qt::ISODate);

ConverterSnapshot converterAt(const QString &address, const QString &station, bool up,
                              const QList<double> &values)
{
    ConverterSnapshot converter;
    converter.address = QHostAddress(address);
    converter.up = up;
    converter.reads = 1;
    converter.lastSuccessUnixTime = double(Start.toSecsSinceEpoch());
    if (up) {
        converter.identity = ConverterIdentity{};
        converter.identity->station = station;
        converter.identity->wordOrder = QStringLiteral("Low Word First");
        converter.values = values;
    }
    return converter;
}

PlantView plantOf(const QList<ConverterSnapshot> &converters)
{
    return {converters,
            {{QStringLiteral("Level"), 0, 0, false, RegisterFrame::FloatType},
             {QStringLiteral("Code"), 2, 0, false, 0}},
            QStringLiteral("/etc/quorvel/registers.json")};
}

// "topic=payload" per message; a retained QoS 1 message only, as the
// profile sends nothing else.
QStringList shown(const QList<MqttMessage> &messages)
{
    QStringList lines;
    for (const MqttMessage &message : messages) {
        if (message.qos != 1 || !message.retain)
            return {QStringLiteral("not retained QoS 1: ") + message.topic};
        lines.append(message.topic + QLatin1Char('=') + QString::fromUtf8(message.payload));
    }
    return lines;
}

QStringList topics(const QList<MqttMessage> &messages)
{
    QStringList names;
    for (const MqttMessage &message : messages)
        names.append(message.topic);
    return names;
}

} // namespace

class TestPlainProfile : public QObject
{
    Q_OBJECT

private slots:
    void valuePayloads_data();
    void valuePayloads();
    void connectPublishesEverything();
    void valuesGoOutOnChangeAndEveryMinute();
    void offlineOnceBadThenOnlineAgain();
    void droppedTargetIsCleared();
};

void TestPlainProfile::valuePayloads_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("good");
    QTest::addColumn<QString>("payload");

    const QString ts = QStringLiteral("2026-12-19T08:00:00.000Z");
    QTest::newRow("a float, shortest")
        << double(21.7f) << RegisterFrame::FloatType << true
        << "{\"ts\": \"" + ts + "\", \"value\": 21.7, \"quality\": \"good\"}";
    QTest::newRow("a negative integer")
        << -123456.0 << 0 << true
        << "{\"ts\": \"" + ts + "\", \"value\": -123456, \"quality\": \"good\"}";
    QTest::newRow("bad") << 3.0 << 0 << false
                         << "{\"ts\": \"" + ts + "\", \"value\": 3, \"quality\": \"bad\"}";
    QTest::newRow("NaN is null and bad")
        << std::numeric_limits<double>::quiet_NaN() << RegisterFrame::FloatType << true
        << "{\"ts\": \"" + ts + "\", \"value\": null, \"quality\": \"bad\"}";
    QTest::newRow("infinity is null and bad")
        << std::numeric_limits<double>::infinity() << RegisterFrame::FloatType << true
        << "{\"ts\": \"" + ts + "\", \"value\": null, \"quality\": \"bad\"}";
}

void TestPlainProfile::valuePayloads()
{
    QFETCH(double, value);
    QFETCH(int, type);
    QFETCH(bool, good);
    QFETCH(QString, payload);
    const RegisterDescriptor descriptor{QStringLiteral("R"), 0, 0, false, type};
    QCOMPARE(QString::fromUtf8(valuePayload(value, descriptor, Start, good)), payload);
}

// The monitor's status first, then every Converter that was read; one not
// yet read has no topic at all.
void TestPlainProfile::connectPublishesEverything()
{
    PlainProfile profile(QStringLiteral("site"));
    const MqttMessage will = profile.will();
    QCOMPARE(shown({will}), QStringList{"site/monitor/status=offline"});

    ConverterSnapshot unread = converterAt("10.0.0.3", {}, false, {});
    unread.reads = 0;
    const PlantView plant = plantOf({converterAt("10.0.0.1", "tank", true, {-0.375, 7}),
                                     converterAt("10.0.0.2", {}, false, {}), unread});
    const QString ts = QStringLiteral("2026-12-19T08:00:00.000Z");
    const QStringList expected{
        "site/monitor/status=online",
        "site/10.0.0.2/status=offline",
        "site/tank/Code={\"ts\": \"" + ts + "\", \"value\": 7, \"quality\": \"good\"}",
        "site/tank/Level={\"ts\": \"" + ts + "\", \"value\": -0.375, \"quality\": \"good\"}",
        "site/tank/info={\"address\":\"10.0.0.1\",\"byteOrder\":\"\",\"descriptorFile\":"
        "\"/etc/quorvel/registers.json\",\"factoryResetVersion\":\"\",\"lan1Address\":\"\","
        "\"mode\":\"\",\"softwareVersion\":\"\",\"station\":\"tank\",\"wordOrder\":\"Low Word "
        "First\"}",
        "site/tank/status=online"};
    QCOMPARE(shown(profile.connected(plant, Start)), expected);
    // A second connection republishes the same, and nothing is due between.
    QCOMPARE(topics(profile.update(plant, Start.addSecs(1))), QStringList());
    QCOMPARE(shown(profile.connected(plant, Start.addSecs(2))), expected);
}

void TestPlainProfile::valuesGoOutOnChangeAndEveryMinute()
{
    PlainProfile profile(QStringLiteral("q"));
    profile.connected(plantOf({converterAt("10.0.0.1", "tank", true, {1.5, 7})}), Start);

    const PlantView changed = plantOf({converterAt("10.0.0.1", "tank", true, {1.5, 8})});
    QCOMPARE(topics(profile.update(changed, Start.addSecs(10))), QStringList{"q/tank/Code"});
    QCOMPARE(topics(profile.update(changed, Start.addSecs(59))), QStringList());
    // Level last went out at the start, Code ten seconds later.
    QCOMPARE(topics(profile.update(changed, Start.addSecs(60))), QStringList{"q/tank/Level"});
    QCOMPARE(topics(profile.update(changed, Start.addSecs(70))), QStringList{"q/tank/Code"});
}

// The values once as bad, kept under the station's level although the cache
// no longer shows the identity; back up, everything good again.
void TestPlainProfile::offlineOnceBadThenOnlineAgain()
{
    PlainProfile profile(QStringLiteral("q"));
    profile.connected(plantOf({converterAt("10.0.0.1", "tank", true, {1.5, 7})}), Start);

    const PlantView down = plantOf({converterAt("10.0.0.1", {}, false, {})});
    const QString now = QStringLiteral("2026-12-19T08:00:05.000Z");
    QCOMPARE(
        shown(profile.update(down, Start.addSecs(5))),
        (QStringList{"q/tank/status=offline",
                     "q/tank/Level={\"ts\": \"" + now + "\", \"value\": 1.5, \"quality\": \"bad\"}",
                     "q/tank/Code={\"ts\": \"" + now + "\", \"value\": 7, \"quality\": \"bad\"}"}));
    QCOMPARE(topics(profile.update(down, Start.addSecs(6))), QStringList());
    QCOMPARE(topics(profile.update(down, Start.addSecs(120))), QStringList());

    const PlantView up = plantOf({converterAt("10.0.0.1", "tank", true, {1.5, 7})});
    QCOMPARE(topics(profile.update(up, Start.addSecs(121))),
             (QStringList{"q/tank/status", "q/tank/Level", "q/tank/Code"}));
}

// Its topics get an empty retained message, which removes them at the broker.
void TestPlainProfile::droppedTargetIsCleared()
{
    PlainProfile profile(QStringLiteral("q"));
    profile.connected(plantOf({converterAt("10.0.0.1", "tank", true, {1.5, 7}),
                               converterAt("10.0.0.2", "pump", true, {2.5, 9})}),
                      Start);
    QCOMPARE(shown(profile.update(plantOf({converterAt("10.0.0.2", "pump", true, {2.5, 9})}),
                                  Start.addSecs(1))),
             (QStringList{"q/tank/Code=", "q/tank/Level=", "q/tank/info=", "q/tank/status="}));
}

QTEST_APPLESS_MAIN(TestPlainProfile)
#include "tst_plainprofile.moc"
