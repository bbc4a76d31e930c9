// Writes the register log of a simulated Converter over a long span in a few
// seconds: the simulator's drifting registers (the values converter-sim
// serves), read at a fixed interval on a clock that runs as fast as the
// machine allows. Each read goes through the simulator's register image and
// the monitor's decoder, as a real read does; its response time is the time
// that took here, since no network lies in between.
//
// sim-register-log --from 2026-12-14T22:00:00Z --hours 8 --every 1 -o night.csv
#include "demoregisters.h"
#include "modbus/byteorder.h"
#include "modbus/registerframe.h"
#include "registerimage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {
QByteArray csvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n') && !field.contains('\r'))
        return field;
    return '"' + field.replace("\"", "\"\"") + '"';
}

QByteArray header()
{
    QByteArray line = "timestamp,response_ms,status";
    for (const RegisterDescriptor &descriptor : demoRegisters(0))
        line += ',' + csvField(descriptor.source);
    return line + "\r\n";
}

// The registers the simulator serves at this moment, as the bytes of a
// reply, decoded the way the monitor decodes them.
QByteArray readRow(qint64 simulatedMs, qint64 timestampMs)
{
    const BytePosition order = bytePositionFor(false, false);
    QElapsedTimer clock;
    clock.start();
    const QList<RegisterDescriptor> registers = demoRegisters(simulatedMs);
    QByteArray reply(RegisterFrame::DataOffset, '\0');
    for (quint16 word : holdingRegisterWords(registers, order)) {
        reply.append(char(word >> 8));
        reply.append(char(word & 0xff));
    }
    QByteArray values;
    for (qsizetype k = 0; k < registers.size(); ++k) {
        const std::optional<quint32> bits = replyRegisterPair(reply, int(k), order);
        values += ',' + (bits ? formatRegisterValue(*bits, registers[k].type).toUtf8() : QByteArray());
    }
    const double responseMs = double(clock.nsecsElapsed()) / 1e6;
    return QDateTime::fromMSecsSinceEpoch(timestampMs, Qt::UTC).toString(Qt::ISODateWithMs).toUtf8() + ','
         + QByteArray::number(responseMs, 'f', 3) + ",ok" + values + "\r\n";
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a simulated Converter's register log in fast-forward."));
    parser.addHelpOption();
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First read, ISO 8601 UTC."),
                                  QStringLiteral("TIME"), QStringLiteral("2026-12-14T22:00:00Z"));
    const QCommandLineOption hours(QStringLiteral("hours"), QStringLiteral("Span logged."), QStringLiteral("H"),
                                   QStringLiteral("8"));
    const QCommandLineOption every(QStringLiteral("every"), QStringLiteral("Seconds between reads."),
                                   QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The CSV log to write."), QStringLiteral("FILE"));
    parser.addOptions({from, hours, every, output});
    parser.process(application);

    const QDateTime start = QDateTime::fromString(parser.value(from), Qt::ISODateWithMs);
    const qint64 spanMs = qint64(parser.value(hours).toDouble() * 3600'000);
    const qint64 stepMs = qint64(parser.value(every).toDouble() * 1000);
    QFile file(parser.value(output));
    if (!start.isValid() || spanMs <= 0 || stepMs <= 0 || !file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "sim-register-log: needs --from TIME, --hours > 0, --every > 0 and -o FILE\n");
        return 2;
    }
    file.write(header());
    for (qint64 elapsed = 0; elapsed <= spanMs; elapsed += stepMs)
        file.write(readRow(elapsed, start.toMSecsSinceEpoch() + elapsed));
    return file.flush() ? 0 : 1;
}
