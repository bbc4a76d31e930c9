// quorvelctl plot on a 1,000,000-read, 3-register log to a 1600x900 PNG,
// next to Debian's gnuplot drawing the same three columns as stacked plots
// to a PNG of the same size (cairo, antialiased like ours), in the same run.
// Both run as processes from the same file. Reports only.
//
// QUORVEL_PLOT_BASELINE=/path/to/an/older/quorvelctl adds that build to the
// same alternation, for a ratio of this build's time to the older one's.
#include "benchstats.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {
constexpr int Reads = 1'000'000;
constexpr int Repetitions = 5;

// One read every 100 ms for about 28 hours: two drifting values with noise,
// a status word, a failed read now and then, one spike.
bool writeLog(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("timestamp,response_ms,status,Concentration,Temperature,Status\r\n");
    const qint64 start = QDateTime::fromString(QStringLiteral("2026-12-14T22:00:00Z"), Qt::ISODate)
                             .toMSecsSinceEpoch();
    QByteArray chunk;
    for (int row = 0; row < Reads; ++row) {
        chunk += QDateTime::fromMSecsSinceEpoch(start + row * 100LL, Qt::UTC)
                     .toString(Qt::ISODateWithMs)
                     .toLatin1();
        if (row % 5000 == 17) {
            chunk += ",,timeout,,,\r\n";
            continue;
        }
        const double concentration =
            row == 654'321 ? 60.0 : 42 + 1.5 * std::sin(row * 1e-4) + (row * 7919 % 101) * 1e-3;
        chunk += ',' + QByteArray::number(2.5 + (row % 13) * 0.1, 'f', 3) + ",ok,"
                 + QByteArray::number(concentration, 'g', 9) + ','
                 + QByteArray::number(65 + 0.8 * std::cos(row * 3e-5), 'g', 9) + ','
                 + QByteArray::number(row / 6000 % 10 == 0 ? 1 : 0) + "\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return file.flush();
}

QString gnuplotScript(const QString &log, const QString &picture)
{
    QString script = QStringLiteral("set terminal pngcairo size 1600,900; set output '%1';"
                                    "set datafile separator ','; set xdata time;"
                                    "set timefmt '%Y-%m-%dT%H:%M:%SZ'; set format x '%H:%M';"
                                    "set multiplot layout 3,1;")
                         .arg(picture);
    for (int column = 4; column <= 6; ++column)
        script +=
            QStringLiteral("plot '%1' skip 1 using 1:%2 with lines notitle;").arg(log).arg(column);
    return script + QStringLiteral("unset multiplot");
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(600'000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}
} // namespace

int main()
{
    QTemporaryDir directory;
    const QString log = directory.filePath(QStringLiteral("log.csv"));
    if (!writeLog(log))
        return 1;
    const QString gnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
    const QString baseline = qEnvironmentVariable("QUORVEL_PLOT_BASELINE");

    bool oursOk = true;
    bool gnuplotOk = true;
    bool baselineOk = true;
    QList<double> ours, theirs, older;
    // Alternating, so both see the same state of the machine and its caches.
    for (int i = 0; i < Repetitions; ++i) {
        ours.append(elapsedMilliseconds([&] {
            oursOk = run(QStringLiteral(PLOT_COMMAND),
                         {"plot", log, "-o", directory.filePath("ours.png")})
                     && oursOk;
        }));
        if (!baseline.isEmpty()) {
            older.append(elapsedMilliseconds([&] {
                baselineOk = run(baseline, {"plot", log, "-o", directory.filePath("older.png")})
                             && baselineOk;
            }));
        }
        if (!gnuplot.isEmpty()) {
            theirs.append(elapsedMilliseconds([&] {
                gnuplotOk =
                    run(gnuplot, {"-e", gnuplotScript(log, directory.filePath("gnuplot.png"))})
                    && gnuplotOk;
            }));
        }
    }

    std::printf("plot: %d reads, 3 registers, %.1f MB of CSV, 1600x900 PNG, median of %d runs\n",
                Reads, double(QFile(log).size()) / 1e6, Repetitions);
    std::printf("  quorvelctl plot%s: %8.1f ms\n", oursOk ? "" : " (FAILED)", median(ours));
    if (!baseline.isEmpty())
        std::printf("  baseline plot%s: %8.1f ms, ratio this/baseline time: %.2f (goal <= 1.00)\n",
                    baselineOk ? "" : " (FAILED)", median(older), median(ours) / median(older));
    if (gnuplot.isEmpty()) {
        std::printf("  gnuplot: not installed (scripts/install-deps installs gnuplot-nox)\n");
        return 0;
    }
    std::printf("  gnuplot pngcairo%s: %8.1f ms\n", gnuplotOk ? "" : " (FAILED)", median(theirs));
    std::printf("  ratio quorvelctl/gnuplot time: %.2f (goal <= 1.00)\n",
                median(ours) / median(theirs));
    return 0;
}
