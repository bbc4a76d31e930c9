// One quorvelctl backup of 64 simulated Converters next to one quorvelctl get
// of a single one, each a whole process run as a person or a script starts
// it. Reports the medians and their ratio, and the backup at other
// --parallel settings, so that a miss shows where the time goes; it never
// fails on a time.
//
// The simulators listen on 127.0.100.64 to 127.0.100.127, the loopback
// addresses that belong to the tests, never on 127.0.0.x where developers run
// simulators by hand. quorvelctl binds the command link's fixed port: run it
// under the tests' lock,
// flock --close /tmp/quorvel-fixed-ports.lock bench/bench_plantbackup [runs].
#include "benchfiles.h"
#include "benchstats.h"
#include "plant/planttargets.h"
#include "serverprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int FirstHost = 64;
constexpr int Converters = 64;

QString host(int n) { return QStringLiteral("127.0.100.%1").arg(n); }

// Exit code of one quorvelctl run, -1 when it did not end normally.
int quorvelctl(const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(QUORVELCTL), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QStringList backupArguments(const QString &folder, int parallel)
{
    return {"backup",      "--targets",  folder + "/targets.txt",  "-o", folder + "/backups",
            "--overwrite", "--parallel", QString::number(parallel)};
}

// The 64 simulators, each with a state file of its own and a station name,
// so that every backup file is named as on a plant.
class Plant
{
public:
    explicit Plant(const QString &folder)
    {
        for (int i = 0; i < Converters; ++i) {
            const QString address = host(FirstHost + i);
            const QString state = QStringLiteral("%1/state-%2.json").arg(folder, address);
            QFile file(state);
            if (!file.open(QIODevice::WriteOnly)
                || file.write(QStringLiteral("{\"stationName\": \"line-%1\"}").arg(i).toUtf8()) < 0)
                qFatal("cannot write %s", qPrintable(state));
            sims.push_back(std::make_unique<ServerProcess>());
            if (!sims.back()->start(CONVERTER_SIM,
                                    {"--quiet", "--bind", address, "--state", state, "--files",
                                     folder + "/files-" + address, "--modbus-port", "0"},
                                    folder + "/converter-sim.log"))
                qFatal("converter-sim did not start on %s", qPrintable(address));
        }
    }

private:
    std::vector<std::unique_ptr<ServerProcess>> sims;
};

QString targetsFile()
{
    QString text;
    for (int i = 0; i < Converters; ++i)
        text += host(FirstHost + i) + QLatin1Char('\n');
    return text;
}

// Until every simulator answers a backup, or some seconds have passed.
bool allAnswer(const QString &folder)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (quorvelctl(backupArguments(folder, 64)) == 0
            && QDir(folder + "/backups").entryList(QDir::Files).size() == Converters)
            return true;
        QThread::msleep(250);
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir directory(memoryBackedTemplate(QStringLiteral("bench_plantbackup")));
    const QString folder = directory.path();
    QFile targets(folder + "/targets.txt");
    if (!targets.open(QIODevice::WriteOnly) || targets.write(targetsFile().toUtf8()) < 0)
        qFatal("cannot write the targets file");
    targets.close();
    const Plant plant(folder);
    if (!allAnswer(folder))
        qFatal("not every converter-sim answered a backup");

    const QStringList get{"get", host(FirstHost), "-o", folder + "/get.json"};
    const QList<int> parallels{DefaultParallel, 16, 64};
    QList<double> getTimes;
    QList<QList<double>> backupTimes(parallels.size());
    // Taking turns, so that a change of the machine's load meets them alike.
    for (int run = 0; run < runs; ++run) {
        getTimes << elapsedMilliseconds([&] {
            if (quorvelctl(get) != 0)
                qFatal("get failed");
        });
        for (qsizetype p = 0; p < parallels.size(); ++p)
            backupTimes[p] << elapsedMilliseconds([&] {
                if (quorvelctl(backupArguments(folder, parallels.at(p))) != 0)
                    qFatal("backup failed");
            });
    }

    const double getMedian = median(getTimes);
    const double backupMedian = median(backupTimes.at(0));
    std::printf("%d runs, medians; %d converter-sim on %s to %s; files in %s\n", runs, Converters,
                qPrintable(host(FirstHost)), qPrintable(host(FirstHost + Converters - 1)),
                qPrintable(QFileInfo(folder).path()));
    std::printf("get of one Converter:                 %8.1f ms\n", getMedian);
    std::printf("backup of %d, --parallel %-2d (default): %8.1f ms\n", Converters, parallels.at(0),
                backupMedian);
    std::printf("ratio backup / get:                   %8.2f  (goal: at most 2.00)\n",
                backupMedian / getMedian);
    for (qsizetype p = 1; p < parallels.size(); ++p)
        std::printf("backup of %d, --parallel %-2d:           %8.1f ms\n", Converters,
                    parallels.at(p), median(backupTimes.at(p)));
    return 0;
}
