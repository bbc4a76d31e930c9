// quorvelctl monitor --mqtt on one converter-sim --plant of 250 Converters,
// 32 float registers each whose values change at every read, polled every
// second and published with the plain profile at QoS 1 to a mosquitto this
// benchmark starts on loopback. A libmosquitto subscriber on PREFIX/# counts
// what the broker delivers; the monitor's CPU time per round is set against
// the same monitor polling alone; what it says it published (acknowledged
// by the broker) and dropped is set against what the subscriber received,
// once the plant is stopped and everything due has gone out.
#include "benchstats.h"
#include "monitorprobe.h"
#include "serverprocess.h"
#include "tests/mqtt/mosquittobroker.h"
#include "tests/support/ownedloopback.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <mosquitto.h>

namespace {

constexpr int PlantSize = 250;
constexpr int Registers = 32;
constexpr int Parallel = 8;
constexpr char Prefix[] = "bench";
const MonitorProbe::Endpoint Listen{OwnedLoopback::mqttBenchHost(253), 7502};

// Counts every message of PREFIX/#, at QoS 1, on a thread of libmosquitto's.
class Subscriber
{
public:
    Subscriber(const QString &host, quint16 port) : mosq(mosquitto_new(nullptr, true, this))
    {
        mosquitto_connect_callback_set(mosq, [](mosquitto *m, void *, int rc) {
            if (rc == 0)
                mosquitto_subscribe(m, nullptr, (QByteArray(Prefix) + "/#").constData(), 1);
        });
        mosquitto_subscribe_callback_set(mosq, [](mosquitto *, void *self, int, int, const int *) {
            static_cast<Subscriber *>(self)->subscribed = true;
        });
        mosquitto_message_callback_set(mosq,
                                       [](mosquitto *, void *self, const mosquitto_message *) {
                                           ++static_cast<Subscriber *>(self)->count;
                                       });
        if (mosquitto_connect(mosq, host.toUtf8().constData(), port, 60) != MOSQ_ERR_SUCCESS
            || mosquitto_loop_start(mosq) != MOSQ_ERR_SUCCESS)
            qFatal("the subscriber cannot connect to %s:%d", qPrintable(host), port);
    }
    ~Subscriber()
    {
        mosquitto_disconnect(mosq);
        mosquitto_loop_stop(mosq, false);
        mosquitto_destroy(mosq);
    }
    Subscriber(const Subscriber &) = delete;
    Subscriber &operator=(const Subscriber &) = delete;

    bool waitSubscribed() const
    {
        for (int k = 0; k < 100 && !subscribed; ++k)
            QThread::msleep(50);
        return subscribed;
    }
    quint64 received() const { return count; }

private:
    mosquitto *const mosq;
    std::atomic<bool> subscribed = false;
    std::atomic<quint64> count = 0;
};

// The value of the sample `name` (labels included) in a /metrics text; -1
// when it is not there.
double metric(const QByteArray &metrics, const QString &name)
{
    const QRegularExpression line(
        QStringLiteral("^%1 (\\S+)$").arg(QRegularExpression::escape(name)),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(metrics));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

double roundsMade(const QByteArray &metrics)
{
    return metric(metrics, QStringLiteral("quorvel_reads_total{converter=\"%1\"}")
                               .arg(OwnedLoopback::mqttBenchHost(1)));
}

// `rounds` whole periods with no scrape between.
struct Window {
    double rounds = 0;
    double cpuMs = 0;
    double seconds = 0;
    quint64 received = 0;
};

Window measure(pid_t monitor, int rounds, const Subscriber &subscriber)
{
    const double roundsBefore = roundsMade(MonitorProbe::get(Listen, "/metrics"));
    const double cpuBefore = MonitorProbe::cpuMs(monitor);
    const quint64 receivedBefore = subscriber.received();
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(qint64(rounds) * 1000);
    Window window;
    window.received = subscriber.received() - receivedBefore;
    window.seconds = double(clock.nsecsElapsed()) / 1e9;
    window.cpuMs = MonitorProbe::cpuMs(monitor) - cpuBefore;
    window.rounds = roundsMade(MonitorProbe::get(Listen, "/metrics")) - roundsBefore;
    return window;
}

struct Tally {
    double published = -1;
    double dropped = -1;
    quint64 received = 0;
};

// The monitor's counters and the subscriber's once nothing more is due:
// the plant is stopped, its Converters' offline status and bad values have
// gone out, and neither count moved over two periods (/metrics is built at
// most once a period, so only a quiet plant makes the two comparable).
Tally tally(ServerProcess &plant, const Subscriber &subscriber)
{
    plant.stop();
    Tally last;
    int still = 0;
    for (int k = 0; k < 30 && still < 2; ++k) {
        QThread::msleep(1100);
        const QByteArray metrics = MonitorProbe::get(Listen, "/metrics");
        const Tally now{metric(metrics, "quorvel_mqtt_messages_published_total"),
                        metric(metrics, "quorvel_mqtt_messages_dropped_total"),
                        subscriber.received()};
        still = now.published == last.published && now.received == last.received ? still + 1 : 0;
        last = now;
    }
    return last;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/bench_mqtt-XXXXXX")
                          : QDir::tempPath() + "/bench_mqtt-XXXXXX");
    MonitorProbe::writeFile(dir.filePath("registers.json"),
                            MonitorProbe::floatDescriptors(Registers));
    ServerProcess plant;
    if (!plant.start(QStringLiteral(CONVERTER_SIM),
                     {"--plant", OwnedLoopback::mqttBenchHost(1), QString::number(PlantSize),
                      "--state-dir", dir.filePath("plant"), "--registers",
                      dir.filePath("registers.json"), "--moving-registers", "--quiet"},
                     dir.filePath("plant.log")))
        qFatal("converter-sim did not start");
    MosquittoBroker broker(OwnedLoopback::mqttBenchHost(254), MosquittoBroker::Security::None);
    if (!broker.start())
        qFatal("%s", qPrintable(broker.problem));
    mosquitto_lib_init();
    const Subscriber subscriber(broker.host, broker.port);
    if (!subscriber.waitSubscribed())
        qFatal("the subscriber got no SUBACK");

    const QStringList polling{
        "--targets",
        MonitorProbe::targetsFile(dir.path(),
                                  QHostAddress(OwnedLoopback::mqttBenchHost(1)).toIPv4Address(),
                                  PlantSize),
        "--descriptors",
        dir.filePath("registers.json"),
        "--every",
        "1",
        "--parallel",
        QString::number(Parallel)};
    ServerProcess alone;
    if (!MonitorProbe::startMonitor(alone, polling, Listen, dir.filePath("alone.log")))
        qFatal("the monitor without MQTT did not get ready");
    QThread::msleep(1500);
    const Window pollingAlone = measure(alone.processId(), rounds, subscriber);
    alone.stop();

    ServerProcess publishing;
    const QString url = QStringLiteral("mqtt://%1:%2").arg(broker.host).arg(broker.port);
    if (!MonitorProbe::startMonitor(publishing,
                                    polling + QStringList{"--mqtt", url, "--mqtt-prefix", Prefix},
                                    Listen, dir.filePath("publishing.log")))
        qFatal("the monitor with MQTT did not get ready");
    QThread::msleep(2500); // connected, and its first messages out
    const Window withMqtt = measure(publishing.processId(), rounds, subscriber);
    const Tally counted = tally(plant, subscriber);
    publishing.stop();

    const double alonePerRound = pollingAlone.cpuMs / std::max(1.0, pollingAlone.rounds);
    const double mqttPerRound = withMqtt.cpuMs / std::max(1.0, withMqtt.rounds);
    std::printf("delivered: %.0f messages/s (%llu in %.1f s), %.0f per round of %.0f rounds "
                "(%d values a round)\n",
                double(withMqtt.received) / withMqtt.seconds,
                static_cast<unsigned long long>(withMqtt.received), withMqtt.seconds,
                double(withMqtt.received) / std::max(1.0, withMqtt.rounds), withMqtt.rounds,
                PlantSize * Registers);
    std::printf("monitor CPU per round: %.2f ms polling alone (%.0f rounds), %.2f ms with "
                "--mqtt (%.0f rounds): ratio %.2f\n",
                alonePerRound, pollingAlone.rounds, mqttPerRound, withMqtt.rounds,
                mqttPerRound / alonePerRound);
    std::printf("published %.0f, dropped %.0f, received %llu: %s %.0f\n", counted.published,
                counted.dropped, static_cast<unsigned long long>(counted.received),
                counted.published - double(counted.received) > 0 ? "lost" : "difference",
                counted.published - double(counted.received));
    mosquitto_lib_cleanup();
    return 0;
}
