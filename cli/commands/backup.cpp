// quorvelctl backup: the configuration of every Converter of a plant into a
// folder, one file per Converter, all read over one shared command port.
#include "backup/backupfile.h"
#include "backup/historylock.h"
#include "backup/historyrepository.h"
#include "backup/historyupdate.h"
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
#include <QMutex>
#include <QSysInfo>

#include <functional>

namespace {

// What one run needs to read and keep a configuration, the same for each Converter. runBackup()
// fills it once and the workers of runPlant() share it by reference, so nothing may change it
// while they run.
struct BackupJob {
    QString folder;
    int timeoutMs = 1000;
    int retries = 2;
    bool overwrite = false;
};

// Reads one Converter's configuration as raw bytes, its steps shown through `progress`. An empty
// result says only that there is no configuration, not why: backUp() asks interrupted() to tell a
// stopped run from a silent Converter.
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
    // exists() follows a link and is false when the target is gone, so isSymLink() has to be asked
    // as well.
    return file.exists() || file.isSymLink();
}

// The Keep of a folder run: one configuration into its own file. The name is made from the address
// and the station name in the bytes just read, so a Converter renamed since the last backup gets a
// second file beside the old one. A refusal or a write error is returned as this Converter's
// outcome, not as a failure of the whole run.
ConverterOutcome save(const BackupJob &job, const QHostAddress &converter, const QByteArray &stored,
                      PlantProgress &progress)
{
    const QString stationName = decodeStoredSettings(stored).settings.stationName;
    const QString fileName = QDir(job.folder).filePath(backupFileName(converter, stationName));
    // Asked before anything is written: without --overwrite a name already taken ends here, and
    // the file stays as it was.
    if (!job.overwrite && fileExists(fileName))
        return ConverterOutcome::ended(
            ExitRefused, QStringLiteral("refused"),
            QStringLiteral("%1 exists; --overwrite replaces it").arg(fileName));
    // The time is taken per file, in UTC, so the files of one run can differ in it by as long as
    // the run lasts.
    const QByteArray json =
        QJsonDocument(backupDocument(converter, stored, QDateTime::currentDateTimeUtc()))
            .toJson(QJsonDocument::Indented);
    // The file is named in the details only after the write succeeded; after a failure "file"
    // stays unset and backUp() makes it null.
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
    // Decoded here only for the software version, which decides whether there is a warning.
    const auto layout = assumedLayoutWarning(decodeStoredSettings(stored).software);
    if (!layout)
        return {};
    // The progress gets the rule at once; the returned fault is what backUp() puts in the report.
    progress.event(converter, QStringLiteral("warning: ") + layout->rule);
    return {*layout};
}

// What becomes of a configuration read: a file in the folder, or a reading
// of the history run.
using Keep = std::function<ConverterOutcome(const QHostAddress &converter, const QByteArray &stored,
                                            PlantProgress &progress)>;

// Reads one Converter and hands the bytes to `keep`, which makes the difference between a folder
// run and a history run. Workers call it for several Converters at once, so a `keep` that shares
// data has to lock it, as Readings does. Whichever branch is taken, the outcome leaves with "file"
// and "warnings" in its details, so a reader of the report finds both.
ConverterOutcome backUp(const BackupJob &job, ConverterChannel &channel, PlantProgress &progress,
                        const Keep &keep)
{
    const std::optional<QByteArray> stored = readStored(job, channel, progress);
    ConverterOutcome outcome;
    QList<FieldFault> warnings;
    // A configuration that was read is handed on even if the run was interrupted meanwhile;
    // interrupted() only explains a reading that is missing.
    if (stored) {
        // Before `keep`, so that the log has the warning ahead of the "saved" line.
        warnings = layoutWarnings(channel.converter(), *stored, progress);
        outcome = keep(channel.converter(), *stored, progress);
        // Has to follow `keep`, whose result replaces the whole outcome. This way a refused or
        // failed write reports the Converter's versions too.
        outcome.before = ConverterVersions::of(decodeStoredSettings(*stored));
    } else if (interrupted()) {
        outcome = ConverterOutcome::ended(ExitInterrupted, QStringLiteral("interrupted"),
                                          QStringLiteral("nothing was written"));
    } else {
        outcome = ConverterOutcome::ended(ExitNoAnswer, QStringLiteral("no answer"),
                                          noAnswerAt(channel.converter(), job.timeoutMs));
    }
    // A refused file, a failed write and a missing reading have no file to name: the member is
    // there as null instead of being left out.
    if (!outcome.details.contains(QStringLiteral("file")))
        outcome.details.insert(QStringLiteral("file"), QJsonValue::Null);
    outcome.details.insert(QStringLiteral("warnings"), faultsJson(warnings, "warning"));
    return outcome;
}

// The run for -o DIR: each worker reads a Converter and writes its file itself, so files saved
// before an interruption stay.
int runJob(const BackupJob &job, const TargetAddresses &targets, int parallel,
           const CommandParser &command, Console &console)
{
    // Comes before runPlant(), so no Converter is asked when the folder cannot be made. mkpath()
    // also succeeds when the folder is there already.
    if (!QDir().mkpath(job.folder))
        return command.fail({ExitRefused,
                             QStringLiteral("%1: cannot create the folder").arg(job.folder)},
                            console);
    const std::optional<QList<ConverterOutcome>> outcomes =
        runPlant(targets, parallel, console,
                 [&job](SharedCommandPort &, ConverterChannel &channel, PlantProgress &shown) {
                     return backUp(job, channel, shown,
                                   [&job](const QHostAddress &converter, const QByteArray &stored,
                                          PlantProgress &progress) {
                                       return save(job, converter, stored, progress);
                                   });
                 });
    // Without outcomes there is nothing to report, only the exit code. A single silent Converter
    // is another case: backUp() gives it an outcome of its own, which the report shows.
    return outcomes ? reportPlant(*outcomes, targets.leftOut, command.json(), console)
                    : int(ExitNoAnswer);
}

// The configurations read in a history run, by address, from every worker.
class Readings
{
public:
    // The Keep of a history run: holds the bytes in memory and writes no file. The outcome says
    // "backed up" and names the file already, although the files are written only by the commit
    // after all readings; a commit that fails shows in the exit code of the run, not in this
    // outcome.
    ConverterOutcome keep(const QString &folder, const QHostAddress &converter,
                          const QByteArray &stored)
    {
        // Workers arrive here at the same time, and QMap does not allow concurrent inserts. The
        // lock holds until the method returns.
        const QMutexLocker locked(&mutex);
        byAddress.insert(converter.toString(), stored);
        ConverterOutcome read;
        read.outcome = QStringLiteral("backed up");
        // The same folder and name rule as in save(), so both kinds of run report a Converter
        // under the same path.
        read.details.insert(QStringLiteral("file"),
                            QDir(folder).filePath(
                                backupFileName(converter,
                                               decodeStoredSettings(stored).settings.stationName)));
        return read;
    }

    QList<HistoryReading> of(const QList<ConverterOutcome> &outcomes) const
    {
        QList<HistoryReading> readings;
        for (const ConverterOutcome &outcome : outcomes) {
            // The key must be spelled as in keep(), by toString(), or a Converter that was read
            // would look silent here.
            const auto stored = byAddress.constFind(outcome.address.toString());
            readings.append({outcome.address, stored == byAddress.cend()
                                                  ? std::nullopt
                                                  : std::optional<QByteArray>(*stored)});
        }
        return readings;
    }

private:
    QMutex mutex;
    QMap<QString, QByteArray> byAddress;
};

// A history run's BackupJob, whose `folder` is the repository, and who signs its commit.
// `overwrite` has no part in it: runBackup() refuses --overwrite together with --history.
struct HistoryJob {
    BackupJob backup;
    HistoryAuthor author;
};

// A refusal of the history, said with its folder in front.
Failure inFolder(const QString &folder, const Failure &failure)
{
    return {failure.exitCode, QStringLiteral("%1: %2").arg(folder, failure.message)};
}

// The history as a run finds it: locked for the run's life, its work tree
// clean, and the files of its last commit. Members end in reverse order:
// the lock is let go before the repository closes.
struct OpenHistory {
    std::unique_ptr<HistoryRepository> repository;
    std::unique_ptr<HistoryLock> lock;
    QMap<QString, QByteArray> committed;
};

// Opens the repository, locks it, checks the work tree and loads the committed files, in that
// order. An early return after the lock was taken lets it go again, as the unique_ptr ends with
// the function.
Result<OpenHistory> openHistory(const QString &folder)
{
    Result<std::unique_ptr<HistoryRepository>> repository = HistoryRepository::open(folder);
    if (!repository)
        return repository.failure();
    // Taken before the work tree is looked at: a second run with the same lock could otherwise
    // commit between the check and the reading of the files. The lock file lies in the git folder,
    // so it does not show up as a change in the work tree.
    Result<std::unique_ptr<HistoryLock>> lock =
        HistoryLock::take((*repository)->gitFolderPath(QStringLiteral("quorvelctl-backup.lock")));
    if (!lock)
        return inFolder(folder, lock.failure());
    // Three answers in one: a failure when the check itself did not work, an empty optional for a
    // work tree without changes, or the first path that has some.
    const Result<std::optional<QString>> changed = (*repository)->firstChangedPath();
    if (!changed)
        return inFolder(folder, changed.failure());
    // Someone's uncommitted edits stop the run here, before any Converter is read, so the run
    // neither replaces them nor mixes them into its commit.
    if (*changed)
        return Failure{ExitRefused, QStringLiteral("%1: %2 has changes that are not committed; "
                                                   "commit or undo them first")
                                        .arg(folder, **changed)};
    Result<QMap<QString, QByteArray>> committed = (*repository)->committedFiles();
    if (!committed)
        return inFolder(folder, committed.failure());
    // Moving the lock hands it to the caller still held; it is not released and taken again in
    // between.
    return OpenHistory{std::move(*repository), std::move(*lock), std::move(*committed)};
}

// Commits what the run changed, if anything; the exit code of that step.
int commitChanges(HistoryRepository &repository, const HistoryJob &job, const HistoryUpdate &update,
                  const CommandParser &command, Console &console)
{
    // Not a failure: a plant that is as it was at the last commit ends with ExitDone and gets no
    // empty commit.
    if (!update.changes()) {
        console.err << QStringLiteral("quorvelctl backup: no Converter changed; nothing "
                                      "committed\n");
        return ExitDone;
    }
    const QString message = update.message(QDateTime::currentDateTimeUtc());
    // `written` and `removed` both come from the update, so the commit covers what this run
    // changed. A failure is said with the folder in front and gives the exit code.
    if (const Result<void> committed =
            repository.commit(update.written, update.removed, job.author, message);
        !committed)
        return command.fail(inFolder(job.backup.folder, committed.failure()), console);
    // Only the subject goes to the log: section() from 0 to 0 is the text before the first line
    // break, so "A\n\nB" gives "A".
    console.err << QStringLiteral("quorvelctl backup: committed: %1\n")
                       .arg(message.section(QLatin1Char('\n'), 0, 0));
    return ExitDone;
}

// The run for --history DIR. Unlike runJob(), the workers only collect; the files are compared and
// committed in one step after the last reading, so one run makes at most one commit.
int runHistory(const HistoryJob &job, const TargetAddresses &targets, int parallel,
               const CommandParser &command, Console &console)
{
    const QString &folder = job.backup.folder;
    // Kept until the function returns, and the lock with it: through the readings, the commit and
    // the report.
    const Result<OpenHistory> history = openHistory(folder);
    if (!history)
        return command.fail(history.failure(), console);

    Readings readings;
    const std::optional<QList<ConverterOutcome>> outcomes =
        runPlant(targets, parallel, console,
                 [&](SharedCommandPort &, ConverterChannel &channel, PlantProgress &shown) {
                     return backUp(job.backup, channel, shown,
                                   [&](const QHostAddress &converter, const QByteArray &stored,
                                       PlantProgress &) {
                                       return readings.keep(folder, converter, stored);
                                   });
                 });
    // No outcomes: nothing is compared or committed, and the history stays as it was.
    if (!outcomes)
        return ExitNoAnswer;
    // An interrupted run commits nothing, even if some Converters were read: a history entry
    // stands for a whole run. The commit comes before the report, as its code is needed for the
    // result.
    const int committedCode =
        interrupted() ? int(ExitInterrupted)
                      : commitChanges(*history->repository, job,
                                      historyUpdate(history->committed, readings.of(*outcomes)),
                                      command, console);
    // The worse of two results: a commit that failed is not hidden by Converters that all
    // answered, nor a silent Converter by a commit that went well.
    return worseExitCode(reportPlant(*outcomes, targets.leftOut, command.json(), console),
                         committedCode);
}

// "quorvelctl backup <quorvelctl@HOST>": who made a commit nobody signed.
HistoryAuthor defaultAuthor()
{
    return {QStringLiteral("quorvelctl backup"),
            QStringLiteral("quorvelctl@%1").arg(QSysInfo::machineHostName())};
}

} // namespace

// Checks the whole command line before it touches the folder or the network: bad usage ends with a
// message and no effect. Then exactly one of runHistory() and runJob() does the work.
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
    const QCommandLineOption history(
        QStringLiteral("history"),
        QStringLiteral("Keep the files in the git repository DIR (made if missing) and commit "
                       "what changed."),
        QStringLiteral("DIR"));
    const QCommandLineOption author(
        QStringLiteral("history-author"),
        QStringLiteral("The commit's author (default: quorvelctl backup <quorvelctl@HOST>)."),
        QStringLiteral("NAME <EMAIL>"));
    command.parser.addOptions({output, overwrite, history, author});
    command.addRetriesOption();
    // Accepts an empty list of TARGETs, as the positional arguments are judged by
    // targetOptions.read() below.
    if (const Result<void> parsed = command.parse(arguments, 0, -1); !parsed)
        return command.fail(parsed.failure(), console);
    // The two are equal when both are given or neither is, and both cases are wrong: the run needs
    // exactly one DIR.
    if (command.parser.isSet(output) == command.parser.isSet(history))
        return command.fail(usageFailure(QStringLiteral("give one of -o DIR and --history DIR")),
                            console);
    if (command.parser.isSet(history) && command.parser.isSet(overwrite))
        return command.fail(usageFailure(QStringLiteral(
                                "--overwrite is for -o DIR: a history keeps every file")),
                            console);
    // Empty only when --history-author was given and is not of the form NAME <EMAIL>; without the
    // option the default stands in.
    const std::optional<HistoryAuthor> signer =
        command.parser.isSet(author) ? HistoryAuthor::fromText(command.parser.value(author))
                                     : std::optional(defaultAuthor());
    if (!signer)
        return command.fail(usageFailure(
                                QStringLiteral("--history-author: \"%1\" is not NAME <EMAIL>")
                                    .arg(command.parser.value(author))),
                            console);
    const Result<TargetAddresses> targets = targetOptions.read(command, command.positional());
    if (!targets)
        return command.fail(targets.failure(), console);
    const Result<int> parallel = targetOptions.readParallel(command);
    if (!parallel)
        return command.fail(parallel.failure(), console);
    // Filled by position in the order of BackupJob's fields. Timeout and retries are both int, so
    // swapping those fields in the struct would still compile and exchange their values here.
    const BackupJob job{command.parser.value(command.parser.isSet(history) ? history : output),
                        command.timeoutMs(), command.retries(), command.parser.isSet(overwrite)};
    if (command.parser.isSet(history))
        return runHistory({job, *signer}, *targets, *parallel, command, console);
    return runJob(job, *targets, *parallel, command, console);
}
