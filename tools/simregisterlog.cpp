// Writes the register log of a simulated Converter over a long span in a few
// seconds: the simulator's drifting registers (the values converter-sim
// serves), read at a fixed interval on a clock that runs as fast as the
// machine allows, and written by quorvelctl's own log writer. Each read
// carries the bytes the simulator's register image would send; its response
// time is what producing them took here, since no network lies in between.
//
// sim-register-log --from 2026-12-14T22:00:00Z --hours 8 --every 1 -o night.csv
#include "modbus/demoregisters.h"
#include "modbus/registerimage.h"
#include "registers/registerlogwriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
// The registers the simulator serves at this moment, as the pairs of bytes a
// reply carries; timed, since that is all a read costs here.
RegisterRead simulatedRead(qint64 simulatedMs, DemoPace pace, const QDateTime &started,
                           const BytePosition &order)
{
    QElapsedTimer clock;
    clock.start();
    const QList<quint16> words = holdingRegisterWords(demoRegisters(simulatedMs, pace), order);
    RegisterRead read;
    for (qsizetype k = 0; k + 1 < words.size(); k += 2) {
        const char pair[] = {char(words[k] >> 8), char(words[k] & 0xff), char(words[k + 1] >> 8),
                             char(words[k + 1] & 0xff)};
        read.pairs.append(QByteArray(pair, sizeof pair));
    }
    read.started = started;
    read.status = QStringLiteral("ok");
    read.responseMs = double(clock.nsecsElapsed()) / 1e6;
    return read;
}

// A read that got no answer, as the logger writes one.
RegisterRead timedOutRead(const QDateTime &started)
{
    RegisterRead read;
    read.started = started;
    read.status = QStringLiteral("timeout");
    return read;
}

// Whether read number `index` times out: scattered, yet the same on every
// run (a hash of the index, not a random draw).
bool timesOut(qint64 index, qint64 oneIn)
{
    if (oneIn <= 0)
        return false;
    quint64 x = quint64(index) * 0x9e3779b97f4a7c15ULL;
    x ^= x >> 31;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 29;
    return x % quint64(oneIn) == 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a simulated Converter's register log in fast-forward."));
    parser.addHelpOption();
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("First read, ISO 8601 UTC."),
                                  QStringLiteral("TIME"), QStringLiteral("2026-12-14T22:00:00Z"));
    const QCommandLineOption hours(QStringLiteral("hours"), QStringLiteral("Span logged."),
                                   QStringLiteral("H"), QStringLiteral("8"));
    const QCommandLineOption every(QStringLiteral("every"),
                                   QStringLiteral("Seconds between reads."), QStringLiteral("S"),
                                   QStringLiteral("1"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The CSV log to write."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption demoPace(QStringLiteral("demo-pace"), demoPaceHelp(),
                                      QStringLiteral("PACE"), QStringLiteral("plant"));
    const QCommandLineOption failures(QStringLiteral("fail-one-in"),
                                      QStringLiteral("Let about one read in N time out (default "
                                                     "0: none), as reads on a busy network do."),
                                      QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({from, hours, every, output, demoPace, failures});
    parser.process(application);

    const QDateTime start = QDateTime::fromString(parser.value(from), Qt::ISODateWithMs);
    const qint64 spanMs = qint64(parser.value(hours).toDouble() * 3600'000);
    const qint64 stepMs = qint64(parser.value(every).toDouble() * 1000);
    const std::optional<DemoPace> pace = demoPaceNamed(parser.value(demoPace));
    bool failuresOk = false;
    const qint64 failOneIn = parser.value(failures).toLongLong(&failuresOk);
    QFile file(parser.value(output));
    if (!start.isValid() || spanMs <= 0 || stepMs <= 0 || !pace || !failuresOk || failOneIn < 0
        || !file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "sim-register-log: needs --from TIME, --hours > 0, --every > 0, "
                             "--demo-pace plant or fast, --fail-one-in N >= 0 and -o FILE\n");
        return 2;
    }
    const BytePosition order = bytePositionFor(false, false);
    // Where a developer runs the simulator by hand.
    const RegisterLogSource source =
        registerLogSource(QStringLiteral("127.0.0.2"), 502, 0, demoRegisters(0, *pace));
    RegisterLogWriter log(file, demoRegisters(0, *pace), order, false, source);
    bool written = log.writeHeader();
    for (qint64 index = 0; written && index * stepMs <= spanMs; ++index) {
        const qint64 elapsed = index * stepMs;
        const QDateTime started = start.addMSecs(elapsed).toUTC();
        written = log.writeRow(timesOut(index, failOneIn)
                                   ? timedOutRead(started)
                                   : simulatedRead(elapsed, *pace, started, order));
    }
    return written ? 0 : 1;
}
