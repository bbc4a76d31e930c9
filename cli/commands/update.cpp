// quorvelctl update: sends a new Converter software or factory-reset tool
// executable over the command link, in acknowledged chunks, and commits it;
// to one Converter with a progress bar, or to many at once with a line each
// and a table at the end.
#include "commands/commands.h"
#include "converterrun.h"
#include "exitcode.h"
#include "program.h"
#include "softwareupdate/consoleupdateview.h"
#include "softwareupdate/plantupdate.h"
#include "softwareupdate/updatearguments.h"

#include "linkclient/updatesteps.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// From the one command table, before any command runs.
const QString Usage = commandUsage("update");

// Null stands for versions that were not read, so "before" and "after" are present in the JSON in
// either case.
QJsonValue versionsJson(const std::optional<StoredSettingsReply> &reply)
{
    return reply ? QJsonValue(versionsText(*reply)) : QJsonValue(QJsonValue::Null);
}

// The versions from before are shown only with --wait, where those from after can stand beside
// them. A missing reply drops its line and does not leave an empty one.
void printUpdated(const UpdateJob &job, const UpdateResult &result, QTextStream &out)
{
    out << QStringLiteral("Updated: %1 bytes of %2 committed on %3; the Converter restarts now.\n")
               .arg(job.size)
               .arg(QFileInfo(job.fileName).fileName(), job.converter.toString());
    if (job.waitSeconds && result.before)
        out << QStringLiteral("Before: %1\n").arg(versionsText(*result.before));
    if (result.after)
        out << QStringLiteral("After:  %1\n").arg(versionsText(*result.after));
}

// The outcome on the streams, and its exit code.
int report(const UpdateJob &job, const UpdateResult &result, bool json, Console &console)
{
    // Takes the job as well as the result, because a missing answer after the commit matters only
    // when the job asked to wait for one.
    const int exitCode = result.exitCode(job);
    if (result.failure)
        console.err << QStringLiteral("quorvelctl update: UPDATE FAILED: %1\n")
                           .arg(result.failure->message);
    // Dereferences waitSeconds without a test, so UpdateResult::exitCode must return this code
    // only for a job that has it set.
    if (exitCode == ExitCommittedUnchecked)
        console.err << QStringLiteral("quorvelctl update: the Converter committed the update "
                                      "but did not answer within %1 s afterwards\n")
                           .arg(*job.waitSeconds);
    // "updated" follows the failure and not the exit code, so a script should read both. The JSON
    // is printed after a failure too, whereas the text for people appears only on success.
    if (json)
        console.out << QJsonDocument(
                           QJsonObject{{QStringLiteral("exitCode"), exitCode},
                                       {QStringLiteral("updated"), !result.failure},
                                       {QStringLiteral("bytes"), result.bytesAcknowledged},
                                       {QStringLiteral("before"), versionsJson(result.before)},
                                       {QStringLiteral("after"), versionsJson(result.after)}})
                           .toJson();
    else if (!result.failure)
        printUpdated(job, result, console.out);
    return exitCode;
}

// Sends the update to one Converter and, when asked, waits for it to restart.
int sendUpdate(const UpdateJob &job, bool json, Console &console)
{
    // Without a function for a link that cannot be opened, the run then ends with the exit code of
    // that failure, and `report` is not reached.
    return runOnConverter(console, [&](CommandLink &link) {
        ConsoleUpdateView view(console, job.size);
        return report(job, updateConverter(link, job, view), json, console);
    });
}

int updateOne(const CommandParser &command, const UpdateOptions &options, Console &console)
{
    // parse lets a single argument through, because with --targets the file may stand alone. One
    // Converter needs both ADDRESS and FILE, so "update Converter" without --targets ends here
    // with the usage.
    if (command.positional().size() < 2)
        return command.fail(
            usageFailure(QStringLiteral("missing arguments; usage: quorvelctl %1").arg(Usage)),
            console);
    const Result<QHostAddress> converter = command.addressArgument(0);
    if (!converter)
        return command.fail(converter.failure(), console);
    // Read after the address, so a mistyped address is told before the file and the access code
    // are looked at. The job is not const because the address is filled in afterwards.
    Result<UpdateJob> job = readUpdateJob(command, options);
    if (!job)
        return refuseUpdate(command, job.failure(), console);
    job->converter = *converter;
    return sendUpdate(*job, command.json(), console);
}

// Checks the targets, then the number of parallel updates, then the file and code. Nothing is sent
// until all three have passed, so a wrong argument cannot leave a plant half updated.
int updateMany(const CommandParser &command, const UpdateOptions &options,
               const QStringList &targets, Console &console)
{
    const Result<TargetAddresses> addresses = options.targets.read(command, targets);
    if (!addresses)
        return command.fail(addresses.failure(), console);
    const Result<int> parallel = options.targets.readParallel(command);
    if (!parallel)
        return command.fail(parallel.failure(), console);
    Result<UpdateJob> job = readUpdateJob(command, options);
    if (!job)
        return refuseUpdate(command, job.failure(), console);
    // The report shows every Converter's versions from before.
    job->versionsFirst = true;
    // The job goes out without a converter address, since it is shared by all targets; the
    // addresses travel beside it.
    return updatePlant(*job, *addresses, *parallel, command.json(), console);
}

} // namespace

int runUpdate(const QStringList &arguments, Console &console)
{
    CommandParser command(
        Usage, QStringLiteral(
                   "Sends a new Converter software executable (or, with --factory-reset, a new\n"
                   "factory-reset tool) in acknowledged chunks and commits it. The Converter then\n"
                   "restarts. The service access code comes from --service-code-file, the\n"
                   "environment variable QUORVEL_SERVICE_CODE or --service-code (shown in process\n"
                   "lists). Only a regular, non-empty file named Converter (ConvFactRes) is sent.\n"
                   "Several targets, a range or --targets update many Converters at once, each on\n"
                   "its own, and end with a table (or --json) of their outcomes; the exit code is\n"
                   "then the worst of theirs, and a range's addresses where nothing answers\n"
                   "are absent, no failure (see TARGETS in man quorvelctl).\n"
                   "Exit code 0 when the Converter confirmed the commit; 1 when a step got no\n"
                   "answer in time; 2 for a wrong code or an unusable file (nothing sent);\n"
                   "3 when the Converter refused, its replies came out of step or the file\n"
                   "changed; 5 when Finish was not confirmed (the update may be installed);\n"
                   "6 when --wait saw no answer after the commit; 130 when interrupted before\n"
                   "Finish. A failed transfer is never committed."));
    // The same object describes the options and later reads their values, so it is handed on to
    // both branches.
    const UpdateOptions options;
    describeUpdate(command, options);
    // Only the file is required at this point; updateOne asks for the address itself.
    if (const Result<void> parsed = command.parse(arguments, 1, -1); !parsed)
        return command.fail(parsed.failure(), console);
    QStringList targets = command.positional();
    targets.removeLast();
    // The list may be empty here, when the addresses come from --targets alone.
    if (options.targets.manyGiven(command, targets))
        return updateMany(command, options, targets, console);
    return updateOne(command, options, console);
}
