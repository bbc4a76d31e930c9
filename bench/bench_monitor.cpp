// quorvelctl monitor on one converter-sim --plant of 1,000 Converters, 32
// descriptors each, polled every second at --parallel 8: at 250 Converters
// one round's time and its CPU time next to monitorfloor (libmodbus, the
// same Converters, the same parallelism), then resident memory at 250 and
// 1,000 and the latency of /metrics at 1,000 while polling. The round is
// told by the monitor's own metrics: from the start of its first read
// (end less duration) to the end of its last.
#include "benchstats.h"
#include "monitorprobe.h"
#include "serverprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {
using MonitorProbe::targetsFile;

constexpr quint32 FirstAddress = (127u << 24) | (0u << 16) | (104u << 8) | 1u; // 127.0.104.1
constexpr int PlantSize = 1000;
constexpr int Descriptors = 32;
constexpr int Parallel = 8;
const QString ListenAddress = QStringLiteral("127.0.108.1");
constexpr quint16 ListenPort = 7502;

// Counts from 0, and the sum carries into the third octet: n = 255 gives 127.0.105.0.
QString address(int n) { return QHostAddress(FirstAddress + quint32(n)).toString(); }

QByteArray get(const QString &path) { return MonitorProbe::get({ListenAddress, ListenPort}, path); }

// Values come back in the order of the text, one for each line whose only label is converter. A
// metric that is absent gives an empty list, so callers check the size or read with a default.
QList<double> samples(const QByteArray &metrics, const char *name)
{
    const QRegularExpression line(QStringLiteral("^%1\\{converter=\"[^\"]+\"\\} (\\S+)$").arg(name),
                                  QRegularExpression::MultilineOption);
    QList<double> values;
    for (const QRegularExpressionMatch &match : line.globalMatch(QString::fromLatin1(metrics)))
        values.append(match.captured(1).toDouble());
    return values;
}

// The span of one round in `metrics`, in ms; nothing unless every Converter
// has been read as often as the others and every read succeeded.
std::optional<double> roundMs(const QByteArray &metrics, int count)
{
    const QList<double> reads = samples(metrics, "quorvel_reads_total");
    const QList<double> ends = samples(metrics, "quorvel_last_read_success_timestamp_seconds");
    const QList<double> durations = samples(metrics, "quorvel_read_duration_seconds");
    // A scrape taken in the middle of a round shows unequal read counts, and adjacent_find then
    // finds two neighbours that differ. The brace in the failure name matches a labelled sample
    // and not a bare mention of the metric. The size checks also make the first() calls below
    // valid for a count above zero.
    if (reads.size() != count || ends.size() != count || durations.size() != count
        || std::adjacent_find(reads.begin(), reads.end(), std::not_equal_to<>()) != reads.end()
        || metrics.contains("quorvel_read_failures_total{"))
        return std::nullopt;
    // Ends and durations are paired by position, so both metrics must list the Converters in the
    // same order. Ends of 10.50 and 10.53 s with durations of 0.02 and 0.04 s give starts of 10.48
    // and 10.49 s, hence a round of 50 ms.
    double first = ends.first() - durations.first();
    for (int k = 0; k < count; ++k)
        first = std::min(first, ends.at(k) - durations.at(k));
    return (*std::max_element(ends.begin(), ends.end()) - first) * 1000;
}

// Gives the pattern's first capture as a number: -1 when the file cannot be opened, 0 when nothing
// matches.
qint64 procField(qint64 pid, const char *file, const QRegularExpression &pattern)
{
    QFile proc(QStringLiteral("/proc/%1/%2").arg(pid).arg(file));
    if (!proc.open(QIODevice::ReadOnly))
        return -1;
    return pattern.match(QString::fromLatin1(proc.readAll())).captured(1).toLongLong();
}

// The kernel reports kB, so 51200 becomes 50.0.
double residentMb(qint64 pid)
{
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    return double(procField(pid, "status", rss)) / 1024;
}

struct Monitor {
    ServerProcess process;
    qint64 pid = 0;
};

// The monitor on the first `count` Converters, once every one was read.
bool startMonitor(Monitor &monitor, const QString &dir, int count)
{
    if (!MonitorProbe::startMonitor(monitor.process,
                                    {"--targets", targetsFile(dir, FirstAddress, count),
                                     "--descriptors", dir + "/registers.json", "--every", "1",
                                     "--parallel", QString::number(Parallel)},
                                    {ListenAddress, ListenPort}, dir + "/monitor.log"))
        return false;
    // Set only after a successful start; the /proc and CPU readings of this monitor go by it.
    monitor.pid = monitor.process.processId();
    return true;
}

struct Floor {
    QList<double> roundMs;
    QList<double> cpuMs;
};

// Runs monitorfloor to its end and reads one line per round, the round time first and the CPU time
// second, separated by a space. The result holds one round fewer than asked for.
Floor runFloor(int count, int rounds)
{
    QProcess floor;
    floor.start(QStringLiteral(MONITORFLOOR),
                {address(0), QString::number(count), QString::number(Parallel),
                 QString::number(rounds), "1000"});
    // The limit grows with the rounds: 16 of them allow 42 seconds.
    floor.waitForFinished(rounds * 2000 + 10000);
    if (floor.exitCode() != 0)
        qFatal("monitorfloor failed: %s", floor.readAllStandardError().constData());
    Floor result;
    // The first round connects; the monitor's rounds keep their connections.
    const QList<QByteArray> lines = floor.readAllStandardOutput().trimmed().split('\n').mid(1);
    for (const QByteArray &line : lines) {
        result.roundMs.append(line.split(' ').at(0).toDouble());
        result.cpuMs.append(line.split(' ').at(1).toDouble());
    }
    return result;
}

} // namespace

// The floor, the monitor of 250 and the monitor of 1,000 run one after another against the same
// plant, so none of them competes with another for the CPU. The figures are only printed; just a
// failed step ends the run early.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and so becomes 3 rounds.
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    // On Linux /dev/shm is held in memory, which keeps writes of state and logs off the disk.
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/bench_monitor-XXXXXX")
                          : QDir::tempPath() + "/bench_monitor-XXXXXX");
    // The plant and both monitors are given this one file, so they agree on the registers.
    MonitorProbe::writeFile(dir.filePath("registers.json"),
                            MonitorProbe::floatDescriptors(Descriptors));
    // Declared after the directory and before the monitors: destruction runs in reverse, so the
    // directory goes last.
    ServerProcess plant;
    if (!plant.start(QStringLiteral(CONVERTER_SIM),
                     {"--plant", address(0), QString::number(PlantSize), "--state-dir",
                      dir.filePath("plant"), "--registers", dir.filePath("registers.json"),
                      "--quiet"},
                     dir.filePath("plant.log")))
        qFatal("converter-sim did not start");
    QThread::msleep(1000);

    // One extra round makes up for the connecting one that runFloor drops: 15 wanted, 16 run.
    const Floor floor = runFloor(250, rounds + 1);
    std::printf("monitorfloor, 250 Converters: round %.2f ms, CPU %.2f ms per round\n",
                median(floor.roundMs), median(floor.cpuMs));

    Monitor at250;
    if (!startMonitor(at250, dir.path(), 250))
        qFatal("the monitor of 250 did not get ready");
    // The odd half second moves the scrapes below about half a polling period away from the moment
    // the monitor became ready.
    QThread::msleep(1500);
    QList<double> roundTimes;
    for (int k = 0; k < rounds; ++k) {
        QThread::msleep(1000);
        // A scrape that caught a round half done is left out rather than retried; the report shows
        // how many counted.
        if (const std::optional<double> round = roundMs(get("/metrics"), 250))
            roundTimes.append(*round);
    }
    // CPU over whole periods without scrapes between.
    const double readsBefore = samples(get("/metrics"), "quorvel_reads_total").value(0);
    // Read after the first scrape and, at the end, before the second, so the cost of serving
    // either stays out of the difference.
    const double cpuBefore = MonitorProbe::cpuMs(at250.pid);
    QThread::msleep(qint64(rounds) * 1000);
    const double cpuAfter = MonitorProbe::cpuMs(at250.pid);
    const double readsAfter = samples(get("/metrics"), "quorvel_reads_total").value(0);
    // The first Converter's read count rises by one per round, so its growth is the number of
    // rounds: 300 ms over 15 reads is 20 ms per round. The lower bound of 1 avoids a division by
    // zero.
    const double monitorCpu = (cpuAfter - cpuBefore) / std::max(1.0, readsAfter - readsBefore);
    const double rss250 = residentMb(at250.pid);
    std::printf("monitor, 250 Converters: round %.2f ms (%d of %d rounds whole), CPU %.2f ms per "
                "round over %.0f rounds\n",
                median(roundTimes), int(roundTimes.size()), rounds, monitorCpu,
                readsAfter - readsBefore);
    std::printf("ratios to monitorfloor: round %.2f, CPU %.2f\n",
                median(roundTimes) / median(floor.roundMs), monitorCpu / median(floor.cpuMs));
    // Must come before the next start, since both monitors listen on the same address and port.
    at250.process.stop();

    Monitor at1000;
    if (!startMonitor(at1000, dir.path(), PlantSize))
        qFatal("the monitor of 1,000 did not get ready");
    // Taken before the first scrape of the loop, to tell the memory of polling from what serving
    // /metrics adds.
    const double rss1000Read = residentMb(at1000.pid);
    QList<double> latencies;
    for (int k = 0; k < 20 * rounds; ++k) {
        // An empty answer ends the run, so a failed scrape cannot pass for a quick one.
        latencies.append(elapsedMilliseconds([] {
            if (get("/metrics").isEmpty())
                qFatal("a /metrics scrape failed");
        }));
        QThread::msleep(37); // out of step with the period
    }
    // The last figure is measured here, as the arguments are evaluated, after all the scrapes.
    std::printf("resident memory: %.1f MB at 250 after its rounds; at 1,000 %.1f MB once each "
                "was read, %.1f MB after the scrapes\n",
                rss250, rss1000Read, residentMb(at1000.pid));
    std::printf("/metrics at 1,000 Converters while polling: median %.2f ms, p99 %.2f ms (%d "
                "scrapes)\n",
                median(latencies), percentile(latencies, 0.99), int(latencies.size()));
    return 0;
}
