// The MQTT client on a plant of its own making, through the real broker:
// what a period ends with is what goes out, however late the client's
// thread comes to it.
#include "mosquittobroker.h"

#include "mqtt/mqttclient.h"
#include "mqtt/plainprofile.h"

#include "modbus/registerframe.h"
#include "tests/support/ownedloopback.h"

#include <QTest>

#include <mutex>

namespace {

const QString BrokerHost = OwnedLoopback::mqttHost(30);
const QString Converter = OwnedLoopback::mqttHost(31);

// One Converter with one float, Level, whose value the test sets.
class FakePlant
{
public:
    void set(double level)
    {
        std::lock_guard lock(mutex);
        value = level;
    }
    PlantView view()
    {
        ConverterSnapshot converter;
        converter.address = QHostAddress(Converter);
        converter.up = true;
        converter.reads = 1;
        converter.lastSuccessUnixTime = double(QDateTime::currentSecsSinceEpoch());
        std::lock_guard lock(mutex);
        converter.values = {value};
        return {{converter},
                {{QStringLiteral("Level"), 0, 0, false, RegisterFrame::FloatType}},
                QStringLiteral("/etc/quorvel/registers.json")};
    }

private:
    std::mutex mutex;
    double value = 0;
};

} // namespace

class TestMqttClient : public QObject
{
    Q_OBJECT

private slots:
    void publishesThePlantAsThePeriodEnded_data();
    void publishesThePlantAsThePeriodEnded();
};

void TestMqttClient::publishesThePlantAsThePeriodEnded_data()
{
    QTest::addColumn<QList<double>>("ends");
    QTest::newRow("one period") << QList<double>{1.5};
    QTest::newRow("periods in a row") << QList<double>{1.5, 2.5, 3.5};
}

// Each period's value is set again at once after it ended, as the next
// period's reads would: only the value it ended with may go out.
void TestMqttClient::publishesThePlantAsThePeriodEnded()
{
    QFETCH(QList<double>, ends);
    MosquittoBroker broker(BrokerHost, MosquittoBroker::Security::None);
    QVERIFY2(broker.start(), qPrintable(broker.problem));
    const QString topic = QStringLiteral("test/%1/Level").arg(Converter);
    MqttSubscriber subscriber(broker, topic);
    FakePlant plant;
    MqttClient client(
        {{broker.host, broker.port, false}, {}, false, std::nullopt},
        std::make_unique<PlainProfile>(QStringLiteral("test")), [&plant] { return plant.view(); },
        [](const QString &) {});
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    QVERIFY(QTest::qWaitFor([&] { return client.counters().connected; }, 10000));
    const auto sent = [&](const QString &value) {
        return QTest::qWaitFor(
            [&] { return subscriber.of(topic).join('\n').contains("\"value\": " + value + ","); },
            3000);
    };
    QVERIFY2(sent("0"), qPrintable(subscriber.lines.join('\n')));
    for (const double end : ends) {
        plant.set(end);
        client.periodEnded();
        plant.set(-end);
        QVERIFY2(sent(QString::number(end)), qPrintable(subscriber.lines.join('\n')));
    }
    client.stop();
    QVERIFY2(!subscriber.lines.join('\n').contains(QStringLiteral("\"value\": -")),
             qPrintable(subscriber.lines.join('\n')));
}

QTEST_GUILESS_MAIN(TestMqttClient)
#include "tst_mqttclient.moc"
