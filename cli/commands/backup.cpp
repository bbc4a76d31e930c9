// quorvelctl backup: the configuration of every Converter of a plant into a
// folder, one file per Converter, all read over one shared command port.
#include "backup/backupfile.h"
#include "commands/commands.h"
#include "exitcode.h"
#include "interruption.h"
#include "plant/plantcommand.h"
#include "plant/plantreport.h"
#include "plant/planttargets.h"
#include "plant/progressstepreport.h"
#include "program.h"
#include "settings/assumedlayout.h"
#include "standardstream.h"
#include "wholefile.h"

#include "link/convertersettings.h"
#include "linkclient/settingsexchange.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

struct BackupJob {
    QString folder;
    int timeoutMs = 1000;
    int retries = 2;
    bool overwrite = false;
};

std::optional<QByteArray> readStored(const BackupJob &job, ConverterChannel &channel,
                                     PlantProgress &progress)
{
    const QHostAddress &converter = channel.converter();
    progress.event(converter, QStringLiteral("reading"));
    ProgressStepReport steps(progress, converter);
    return readStoredSettings(channel, converter, job.timeoutMs, job.retries, steps);
}

bool fileExists(const QString &fileName)
{
    // A dangling link counts: writing would follow it.
    const QFileInfo file(fileName);
    return file.exists() || file.isSymLink();
}

ConverterOutcome save(const BackupJob &job, const QHostAddress &converter, const QByteArray &stored,
                      PlantProgress &progress)
{
    const QString stationName = decodeStoredSettings(stored).settings.stationName;
    const QString fileName = QDir(job.folder).filePath(backupFileName(converter, stationName));
    if (!job.overwrite && fileExists(fileName))
        return ConverterOutcome::ended(
            ExitRefused, QStringLiteral("refused"),
            QStringLiteral("%1 exists; --overwrite replaces it").arg(fileName));
    const QByteArray json =
        QJsonDocument(backupDocument(converter, stored, QDateTime::currentDateTimeUtc()))
            .toJson(QJsonDocument::Indented);
    if (const Result<void> written = writeWholeFile(fileName, json); !written)
        return ConverterOutcome::ended(written.failure().exitCode, QStringLiteral("write error"),
                                       written.failure().message);
    progress.event(converter, QStringLiteral("saved %1").arg(fileName));
    ConverterOutcome saved;
    saved.outcome = QStringLiteral("backed up");
    saved.details.insert(QStringLiteral("file"), fileName);
    return saved;
}

// A backup of a version quorvelctl does not know holds what the assumed
// layout made of the record: said in the log and in the report.
QList<FieldFault> layoutWarnings(const QHostAddress &converter, const QByteArray &stored,
                                 PlantProgress &progress)
{
    const auto layout = assumedLayoutWarning(decodeStoredSettings(stored).software);
    if (!layout)
        return {};
    progress.event(converter, QStringLiteral("warning: ") + layout->rule);
    return {*layout};
}

ConverterOutcome backUp(const BackupJob &job, ConverterChannel &channel, PlantProgress &progress)
{
    const std::optional<QByteArray> stored = readStored(job, channel, progress);
    ConverterOutcome outcome;
    QList<FieldFault> warnings;
    if (stored) {
        warnings = layoutWarnings(channel.converter(), *stored, progress);
        outcome = save(job, channel.converter(), *stored, progress);
        outcome.before = ConverterVersions::of(decodeStoredSettings(*stored));
    } else if (interrupted()) {
        outcome = ConverterOutcome::ended(ExitInterrupted, QStringLiteral("interrupted"),
                                          QStringLiteral("nothing was written"));
    } else {
        outcome = ConverterOutcome::ended(ExitNoAnswer, QStringLiteral("no answer"),
                                          noAnswerAt(channel.converter(), job.timeoutMs));
    }
    if (!outcome.details.contains(QStringLiteral("file")))
        outcome.details.insert(QStringLiteral("file"), QJsonValue::Null);
    outcome.details.insert(QStringLiteral("warnings"), faultsJson(warnings, "warning"));
    return outcome;
}

int runJob(const BackupJob &job, const TargetAddresses &targets, int parallel,
           const CommandParser &command, Console &console)
{
    if (!QDir().mkpath(job.folder)) {
        console.err
            << QStringLiteral("quorvelctl backup: %1: cannot create the folder\n").arg(job.folder);
        return ExitRefused;
    }
    const std::optional<QList<ConverterOutcome>> outcomes =
        runPlant(targets, parallel, console,
                 [&job](SharedCommandPort &, ConverterChannel &channel, PlantProgress &shown) {
                     return backUp(job, channel, shown);
                 });
    return outcomes ? reportPlant(*outcomes, targets.leftOut, command.json(), console)
                    : int(ExitNoAnswer);
}

} // namespace

int runBackup(const QStringList &arguments, Console &console)
{
    CommandParser command(
        commandUsage("backup"),
        QStringLiteral(
            "Reads the configuration stored in every Converter at the targets and writes\n"
            "each into DIR (made if missing): ADDRESS.json, or ADDRESS_STATION.json when\n"
            "the Converter has a PROFINET station name. A file holds the document of\n"
            "quorvelctl get and a \"backup\" member (address, time, versions); quorvelctl\n"
            "set restores it as it is. An existing file is kept unless --overwrite.\n"
            "A TARGET is an address or a range in CIDR form (at most /22); a range's\n"
            "addresses where nothing answers are absent, no failure (see TARGETS in\n"
            "man quorvelctl). Progress goes to standard error, a table of the\n"
            "Converters (or --json) to standard output.\n"
            "Exit code: the worst of the Converters': 0 all saved, 1 an address named\n"
            "on its own did not answer or nothing answered at all, 3 a file kept or not\n"
            "writable, 130 interrupted."));
    command.parser.addPositionalArgument(QStringLiteral("TARGET"),
                                         QStringLiteral("Address or CIDR range."),
                                         QStringLiteral("TARGET..."));
    const TargetOptions targetOptions;
    targetOptions.describe(command);
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the files into DIR, made if missing."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption overwrite(QStringLiteral("overwrite"),
                                       QStringLiteral("Replace files of earlier backups."));
    command.parser.addOptions({output, overwrite});
    command.addRetriesOption();
    if (const Result<void> parsed = command.parse(arguments, 0, -1); !parsed)
        return command.fail(parsed.failure(), console);
    if (!command.parser.isSet(output))
        return command.fail(usageFailure(QStringLiteral("no folder given (-o DIR)")), console);
    const Result<TargetAddresses> targets = targetOptions.read(command, command.positional());
    if (!targets)
        return command.fail(targets.failure(), console);
    const Result<int> parallel = targetOptions.readParallel(command);
    if (!parallel)
        return command.fail(parallel.failure(), console);
    const BackupJob job{command.parser.value(output), command.timeoutMs(), command.retries(),
                        command.parser.isSet(overwrite)};
    return runJob(job, *targets, *parallel, command, console);
}
