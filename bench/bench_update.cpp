// Sends one file to converter-sim through the window's real transfer code and
// the same file with tftp-hpa's client to tftpd-hpa, both over loopback, and
// reports the medians of several runs, the time per chunk against the
// loopback round trip, and whether the window kept repainting. It only
// reports; it never fails on a time.
//
// Binds the command link's fixed ports: run it under the same lock as the
// tests, flock --close /tmp/quorvel-fixed-ports.lock bench/bench_update [runs] [bytes].
#include "benchfiles.h"
#include "benchstats.h"
#include "harness/rununtil.h"
#include "link/peercontract.h"
#include "loopbackroundtrip.h"
#include "mainwindow.h"
#include "openfiledialog.h"
#include "serverprocess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

// Whether something answers a settings request on the port within a few
// seconds, as converter-sim does once it listens.
bool answers(quint16 port)
{
    const QByteArray request(1, char(Peer::SettingsRequest));
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!peerRoundTrips(1, port, Peer::AssistantCommandPort, request).isEmpty())
            return true;
    }
    return false;
}

// How the window kept up while a file was sent: repaints of the progress bar
// and the gaps between the ticks of a 10 ms timer, in milliseconds. A gap
// longer than the interval is time the event loop was held, or the process
// was not scheduled.
struct Responsiveness {
    int repaints = 0;
    QList<double> tickGaps;
};

class ResponsivenessProbe : public QObject
{
public:
    explicit ResponsivenessProbe(QWidget *watched) : watched(watched)
    {
        watched->installEventFilter(this);
        connect(&ticker, &QTimer::timeout, this,
                [this] { seen.tickGaps << double(sinceTick.restart()); });
        sinceTick.start();
        ticker.start(10);
    }
    ~ResponsivenessProbe() override { watched->removeEventFilter(this); }
    Responsiveness result() const { return seen; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen.repaints += event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget *watched;
    QTimer ticker;
    QElapsedTimer sinceTick;
    Responsiveness seen;
};

// The time at which a transfer ended: the window enables Connect again once
// the outcome is on show, after "Updated" and after a failure alike. Taken
// as it happens, so the loop's check interval does not add to the figure.
class EndOfTransfer : public QObject
{
public:
    EndOfTransfer(QWidget *connectButton, const QElapsedTimer &clock)
        : connectButton(connectButton), clock(clock)
    {
        connectButton->installEventFilter(this);
    }
    ~EndOfTransfer() override { connectButton->removeEventFilter(this); }
    qint64 nsecs() const { return endedAt; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && connectButton->isEnabled() && endedAt < 0)
            endedAt = clock.nsecsElapsed();
        return false;
    }

private:
    QWidget *connectButton;
    const QElapsedTimer &clock;
    qint64 endedAt = -1;
};

// The window connected to converter-sim, sending files through startUpdate.
class WindowTransfer
{
public:
    bool connect()
    {
        window.show();
        window.findChild<QLineEdit *>("leCurrentLan1Ip")->setText("127.0.0.1");
        window.findChild<QPushButton *>("btnConnect")->click();
        return runUntil([this] { return status().startsWith("SW version: "); }, 5000);
    }

    // Seconds from the start of the transfer to "Updated", or none on failure.
    std::optional<double> send(const QString &fileName, Responsiveness *responsiveness)
    {
        setOpenFileNameProvider([fileName](QWidget *, const QString &, const QString &,
                                           const QString &) { return fileName; });
        ResponsivenessProbe probe(window.findChild<QProgressBar *>("pbUpdate"));
        QElapsedTimer elapsed;
        EndOfTransfer end(window.findChild<QPushButton *>("btnConnect"), elapsed);
        elapsed.start();
        QMetaObject::invokeMethod(&window, "startUpdate");
        const bool ended = runUntil([&end] { return end.nsecs() >= 0; }, 600000);
        *responsiveness = probe.result();
        setOpenFileNameProvider({});
        if (!ended || status() != "Updated")
            return std::nullopt;
        return end.nsecs() / 1e9;
    }

private:
    QString status() const { return statusLabel->text(); }

    MainWindow window;
    QLabel *statusLabel = window.findChild<QLabel *>("lbStatus");
};

// tftpd-hpa in the foreground on a free loopback port, serving a private
// directory; stopped with the object.
class TftpServer
{
public:
    TftpServer(const QString &directory, const QString &logFile)
        : directory(directory), logFile(logFile)
    {}

    bool start(QString *why)
    {
        const QString daemon = QStandardPaths::findExecutable("in.tftpd", {"/usr/sbin", "/sbin"});
        if (daemon.isEmpty() || QStandardPaths::findExecutable("tftp").isEmpty()) {
            *why = "tftp-hpa and tftpd-hpa are not installed (scripts/install-deps)";
            return false;
        }
        // It changes root to the directory and drops to an unprivileged user.
        if (::geteuid() != 0) {
            *why = "in.tftpd needs root to change its root directory";
            return false;
        }
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        port = probe.localPort();
        probe.close();
        QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                             | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                             | QFileDevice::WriteOther | QFileDevice::ExeOther);
        const bool started =
            server.start(daemon,
                         {"--foreground", "--address", QString("127.0.0.1:%1").arg(port),
                          "--create", "--user", "nobody", "--secure", directory},
                         logFile);
        QThread::msleep(300);
        if (!started || !server.isRunning()) {
            *why = "in.tftpd did not start: " + readAll(logFile);
            return false;
        }
        return true;
    }

    // Seconds for tftp to put the file, or none on failure.
    std::optional<double> send(const QString &fileName)
    {
        const QString remote = QFileInfo(fileName).fileName();
        QFile::remove(QDir(directory).filePath(remote));
        QProcess client;
        QElapsedTimer elapsed;
        elapsed.start();
        client.start("tftp", {"-m", "binary", "127.0.0.1", QString::number(port), "-c", "put",
                              fileName, remote});
        const bool finished = client.waitForFinished(600000);
        const double seconds = elapsed.nsecsElapsed() / 1e9;
        if (!finished || client.exitCode() != 0
            || QFileInfo(QDir(directory).filePath(remote)).size() != QFileInfo(fileName).size())
            return std::nullopt;
        return seconds;
    }

private:
    QString directory;
    QString logFile;
    ServerProcess server;
    quint16 port = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const qint64 size = argc > 2 ? std::max(1LL, atoll(argv[2])) : 20000000;
    const qint64 chunks = (size + Peer::MaxChunkSize - 1) / Peer::MaxChunkSize;
    // Before any thread exists: it forks.
    const double bareRoundTrip = median(bareLoopbackRoundTrips(5000, 3 + Peer::MaxChunkSize));

    // The transfer's traces would drown the report.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir directory(memoryBackedTemplate(QStringLiteral("bench_update")));
    const QString received = directory.filePath("received");
    const QString served = directory.filePath("tftp");
    QDir().mkpath(received);
    QDir().mkpath(served);

    const QString chosen = directory.filePath("Converter");
    const QByteArray bytes = writeRandomFile(chosen, size);

    ServerProcess sim;
    const QString simLog = directory.filePath("converter-sim.log");
    if (!sim.start(CONVERTER_SIM,
                   {"--quiet", "--state", directory.filePath("state.json"), "--files", received},
                   simLog)
        || !answers(Peer::ConverterCommandPort))
        qFatal("converter-sim did not start on 127.0.0.1:%u: %s", Peer::ConverterCommandPort,
               readAll(simLog).constData());
    const double simRoundTrip =
        median(peerRoundTrips(5000, Peer::ConverterCommandPort, Peer::AssistantCommandPort,
                              QByteArray(1, char(Peer::SettingsRequest))));
    WindowTransfer window;
    if (!window.connect())
        qFatal("the window did not connect to converter-sim");
    TftpServer tftp(served, directory.filePath("in.tftpd.log"));
    QString tftpMissing;
    const bool withTftp = tftp.start(&tftpMissing);

    QList<double> windowSeconds;
    QList<double> tftpSeconds;
    Responsiveness allRuns;
    for (int run = 0; run < runs; ++run) {
        Responsiveness seen;
        const auto sent = window.send(chosen, &seen);
        if (!sent || readAll(QDir(received).filePath("Converter_new")) != bytes)
            qFatal("run %d: the transfer to converter-sim failed", run + 1);
        windowSeconds << *sent;
        allRuns.tickGaps << seen.tickGaps;
        allRuns.repaints = run ? std::min(allRuns.repaints, seen.repaints) : seen.repaints;
        if (withTftp) {
            const auto put = tftp.send(chosen);
            if (!put)
                qFatal("run %d: tftp put failed", run + 1);
            tftpSeconds << *put;
        }
    }

    const double windowMedian = median(windowSeconds);
    std::printf(
        "file: %lld bytes, %lld chunks of at most %d bytes; %d runs, medians; received into %s\n",
        size, chunks, Peer::MaxChunkSize, runs, qPrintable(QFileInfo(directory.path()).path()));
    std::printf("quorvel -> converter-sim: %8.3f s  %7.2f MB/s  %6.1f us per chunk\n", windowMedian,
                size / windowMedian / 1e6, windowMedian * 1e6 / chunks);
    if (withTftp) {
        const double tftpMedian = median(tftpSeconds);
        const qint64 blocks = size / 512 + 1;
        std::printf("tftp-hpa -> tftpd-hpa:    %8.3f s  %7.2f MB/s  %6.1f us per 512-byte block\n",
                    tftpMedian, size / tftpMedian / 1e6, tftpMedian * 1e6 / blocks);
        std::printf("ratio quorvel / tftp:     %8.2f  (goal: at most 1.00)\n",
                    windowMedian / tftpMedian);
        // Each run's two transfers follow each other, so their ratio sees
        // the same load of a shared machine.
        QList<double> runRatios;
        for (qsizetype run = 0; run < windowSeconds.size(); ++run)
            runRatios << windowSeconds.at(run) / tftpSeconds.at(run);
        std::printf("median of the runs' own ratios: %.2f\n", median(runRatios));
        std::printf(
            "per round trip (chunk / block), the assistant making %.1f %% more of them: %.2f\n",
            (double(chunks) / blocks - 1) * 100, (windowMedian / chunks) / (tftpMedian / blocks));
    } else {
        std::printf("tftp skipped: %s\n", qPrintable(tftpMissing));
    }
    std::printf("loopback round trip, %d-byte datagram and 1-byte answer between two bare "
                "processes: %.1f us\n",
                3 + Peer::MaxChunkSize, bareRoundTrip);
    std::printf("round trip to converter-sim (SettingsRequest -> StoredSettings): %.1f us\n",
                simRoundTrip);
    std::printf("time per chunk / bare loopback round trip: %.2f\n",
                windowMedian * 1e6 / chunks / bareRoundTrip);
    std::printf("window while sending: at least %d progress-bar repaints per run; 10 ms timer "
                "ticks %.0f ms apart "
                "at the median, %.0f ms at the 99th percentile, %.0f ms at most\n",
                allRuns.repaints, median(allRuns.tickGaps), percentile(allRuns.tickGaps, 0.99),
                percentile(allRuns.tickGaps, 1.0));
    return 0;
}
