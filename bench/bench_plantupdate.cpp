// Updates 8 simulated Converters in one run of quorvelctl update, next to
// updating one of them alone, with the same file, and reports the medians of
// several runs and their ratio. Also one Converter through the many-Converter
// form (a targets file of one line), which tells the cost of the shared port
// apart from that of running 8 at once. It only reports; it never fails on a
// time.
//
// The simulators stand on 127.0.100.11 to .18, addresses the tests own, and
// never on 127.0.0.2 to .9, where developers run simulators by hand. The
// command binds the command link's fixed port: run it under the same lock as
// the tests, flock --close /tmp/quorvel-fixed-ports.lock
// bench/bench_plantupdate [runs=5] [bytes=2000000].
#include "benchfiles.h"
#include "benchstats.h"
#include "serverprocess.h"

#include "link/serviceaccesscode.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int Converters = 8;

QString converterAddress(int index) { return QStringLiteral("127.0.100.%1").arg(11 + index); }

class Plant
{
public:
    explicit Plant(const QDir &directory) : directory(directory) {}

    bool start()
    {
        for (int i = 0; i < Converters; ++i) {
            sims.push_back(std::make_unique<ServerProcess>());
            if (!sims.back()->start(CONVERTER_SIM,
                                    {"--quiet", "--bind", converterAddress(i), "--modbus-port", "0",
                                     "--state", directory.filePath(name("state", i) + ".json"),
                                     "--files", filesOf(i)},
                                    logOf(i)))
                return false;
        }
        return listening();
    }

    QString filesOf(int index) const { return directory.filePath(name("files", index)); }
    QString logOf(int index) const { return directory.filePath(name("sim", index) + ".log"); }

private:
    static QString name(const char *what, int index)
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(what), converterAddress(index));
    }

    bool listening() const
    {
        const QDeadlineTimer deadline(10000);
        for (int i = 0; i < Converters; ++i)
            while (!readAll(logOf(i)).contains("listening on"))
                if (deadline.hasExpired())
                    return false;
                else
                    QThread::msleep(10);
        return true;
    }

    QDir directory;
    std::vector<std::unique_ptr<ServerProcess>> sims;
};

// Seconds for quorvelctl update of `targets` with the file, its progress and
// table thrown away; none when it failed.
std::optional<double> update(const QStringList &targets, const QString &fileName)
{
    QProcess ctl;
    ctl.setStandardOutputFile(QProcess::nullDevice());
    ctl.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    ctl.start(QStringLiteral(QUORVELCTL),
              QStringList{"update"} + targets
                  + QStringList{fileName, "--service-code", serviceAccessCode()});
    const bool finished = ctl.waitForFinished(600000);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!finished || ctl.exitStatus() != QProcess::NormalExit || ctl.exitCode() != 0)
        return std::nullopt;
    return seconds;
}

bool holds(const Plant &plant, int converters, const QByteArray &bytes)
{
    for (int i = 0; i < converters; ++i) {
        const QString installed = QDir(plant.filesOf(i)).filePath(QStringLiteral("Converter_new"));
        if (readAll(installed) != bytes)
            return false;
        QFile::remove(installed);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const qint64 size = argc > 2 ? std::max(4LL, atoll(argv[2])) : 2000000;
    QTemporaryDir directory(memoryBackedTemplate(QStringLiteral("bench_plantupdate")));
    const QString chosen = directory.filePath("Converter");
    const QByteArray bytes = writeRandomFile(chosen, size);
    Plant plant{QDir(directory.path())};
    if (!plant.start())
        qFatal("the simulators did not start on 127.0.100.11-18: %s",
               readAll(plant.logOf(0)).constData());

    QStringList all;
    for (int i = 0; i < Converters; ++i)
        all << converterAddress(i);
    const QString oneTarget = directory.filePath("one-target.txt");
    QFile targets(oneTarget);
    if (!targets.open(QIODevice::WriteOnly) || targets.write(all.constFirst().toLatin1()) <= 0)
        qFatal("cannot write %s", qPrintable(oneTarget));
    targets.close();
    QList<double> oneSeconds;
    QList<double> sharedOneSeconds;
    QList<double> allSeconds;
    for (int run = 0; run < runs; ++run) {
        const auto one = update({all.constFirst()}, chosen);
        if (!one || !holds(plant, 1, bytes))
            qFatal("run %d: the update of one Converter failed", run + 1);
        const auto sharedOne = update({"--targets", oneTarget}, chosen);
        if (!sharedOne || !holds(plant, 1, bytes))
            qFatal("run %d: the update of one Converter from a targets file failed", run + 1);
        const auto many = update(all, chosen);
        if (!many || !holds(plant, Converters, bytes))
            qFatal("run %d: the update of %d Converters failed", run + 1, Converters);
        oneSeconds << *one;
        sharedOneSeconds << *sharedOne;
        allSeconds << *many;
    }
    const double oneMedian = median(oneSeconds);
    const double allMedian = median(allSeconds);
    std::printf("file: %lld bytes; %d runs, medians of the whole command's wall time\n", size,
                runs);
    std::printf("one Converter:   %8.3f s\n", oneMedian);
    const double sharedOneMedian = median(sharedOneSeconds);
    std::printf("one Converter through the shared port (--targets): %.3f s\n", sharedOneMedian);
    std::printf("%d Converters:    %8.3f s  (%.2f MB/s in all)\n", Converters, allMedian,
                double(size) * Converters / allMedian / 1e6);
    std::printf("ratio %d / one:   %8.2f  (goal: at most 1.50)\n", Converters,
                allMedian / oneMedian);
    std::printf("ratio %d / one through the shared port: %.2f; shared port / single: %.2f\n",
                Converters, allMedian / sharedOneMedian, sharedOneMedian / oneMedian);
    return 0;
}
