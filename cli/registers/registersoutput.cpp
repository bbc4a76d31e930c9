#include "registers/registersoutput.h"

#include "standardstream.h"

#include "modbus/registerframe.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

void printTable(Console &console, const RegistersRun &run, const RegisterRead &read)
{
    console.out << QStringLiteral("%1  %2  %3\n")
                       .arg(read.started.toString(Qt::ISODateWithMs), read.status,
                            read.responseMs
                                ? QStringLiteral("%1 ms").arg(*read.responseMs, 0, 'f', 3)
                                : QString());
    for (int k = 0; k < run.descriptors.size(); ++k) {
        const RegisterDescriptor &d = run.descriptors.at(k);
        const std::optional<quint32> bits = read.bits(k, run.bytePosition);
        console.out << QStringLiteral("  %1 %2 %3\n")
                           .arg(d.address, 7)
                           .arg(d.source, -24)
                           .arg(bits ? formatRegisterValue(*bits, d.type) : QStringLiteral("-"));
    }
}

QJsonObject readJson(const RegistersRun &run, const RegisterRead &read)
{
    QJsonObject values;
    for (int k = 0; k < run.descriptors.size(); ++k) {
        const std::optional<quint32> bits = read.bits(k, run.bytePosition);
        values.insert(run.descriptors.at(k).source,
                      bits ? registerJsonValue(*bits, run.descriptors.at(k).type) : QJsonValue());
    }
    return QJsonObject{{QStringLiteral("timestamp"), read.started.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("responseMs"),
                        read.responseMs ? QJsonValue(*read.responseMs) : QJsonValue()},
                       {QStringLiteral("status"), read.status},
                       {QStringLiteral("values"), values}};
}

} // namespace

bool openRegistersOutput(const RegistersRun &run, RegistersOutput &output, Console &console)
{
    output.report = &console.out;
    if (!run.csvFile)
        return true;
    QString error;
    output.source =
        registerLogSource(run.converter.toString(), run.port, run.unit, run.descriptors);
    std::optional<OpenedLog> opened =
        openRegisterLog(*run.csvFile, run.existingLog, output.source,
                        registerLogHeader(run.descriptors, run.raw), &error);
    if (!opened) {
        console.err << QStringLiteral("quorvelctl registers: %1: %2\n").arg(*run.csvFile, error);
        return false;
    }
    if (opened->droppedBytes > 0)
        console.err << QStringLiteral("quorvelctl registers: %1: the last row was cut short "
                                      "(%2 bytes), dropped before appending\n")
                           .arg(*run.csvFile)
                           .arg(opened->droppedBytes);
    output.logFile = std::move(opened->file);
    output.log = std::make_unique<RegisterLogWriter>(*output.logFile, run.descriptors,
                                                     run.bytePosition, run.raw, output.source);
    if (opened->needsHeader && !output.log->writeHeader()) {
        console.err << QStringLiteral("quorvelctl registers: %1: cannot write the log: %2\n")
                           .arg(*run.csvFile, output.logFile->errorString());
        return false;
    }
    // With the log on standard output, everything else goes to the error stream.
    if (isStandardOutput(*output.logFile))
        output.report = &console.err;
    return true;
}

bool showRead(const RegistersRun &run, RegistersOutput &output, const RegisterRead &read,
              Console &console)
{
    if (output.log) {
        if (!output.log->writeRow(read)) {
            console.err << QStringLiteral("quorvelctl registers: %1: cannot write the log: %2\n")
                               .arg(output.logFile->fileName(), output.logFile->errorString());
            return false;
        }
        refreshPicture(run.picture.get(), &LogPictureRefresher::readLogged, console);
    } else if (run.json) {
        *output.report << QJsonDocument(readJson(run, read)).toJson(QJsonDocument::Compact) << '\n';
    } else {
        printTable(console, run, read);
    }
    output.report->flush();
    return true;
}

void refreshPicture(LogPictureRefresher *picture, bool (LogPictureRefresher::*step)(QString *),
                    Console &console)
{
    QString error;
    if (picture && !(picture->*step)(&error))
        console.err << QStringLiteral("quorvelctl registers: --plot: %1\n").arg(error);
}
