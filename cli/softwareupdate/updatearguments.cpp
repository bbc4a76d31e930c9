/*
 * Declares the update command's arguments to the parser, then turns the parsed ones into an
 * UpdateJob or a Failure. describeUpdate must run before parsing and readUpdateJob after it, both
 * with the same UpdateOptions. The checks run in a fixed order, service code, wait time, file, and
 * the first that fails ends the reading, so a run reports one problem at a time.
 */
#include "softwareupdate/updatearguments.h"

#include "exitcode.h"
#include "jsonerrors.h"
#include "softwareupdate/servicecodeinput.h"

#include "files/regularfile.h"
#include "link/serviceaccesscode.h"
#include "link/softwareversion.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace {

constexpr double MaxWaitSeconds = 3600;

// A code from the file, the environment or the command line, in that order,
// that must be the service access code.
Result<void> checkServiceCode(const CommandParser &command, const UpdateOptions &options)
{
    // An option given with an empty value still counts as given; only an absent one becomes
    // nullopt.
    const auto optionValue = [&](const QCommandLineOption &option) {
        return command.parser.isSet(option) ? std::optional<QString>(command.parser.value(option))
                                            : std::nullopt;
    };
    // The sources fill ServiceCodeSources by position, and since its members share one type,
    // swapping two here would still compile.
    const ServiceCodeInput code =
        readServiceCode({optionValue(options.serviceCode), optionValue(options.serviceCodeFile),
                         serviceCodeFromEnvironment()});
    if (!code.code)
        return usageFailure(code.problem);
    if (!isServiceAccessCode(*code.code))
        return usageFailure(
            QStringLiteral("the service code does not match the service access code"));
    return {};
}

// --wait: how long to wait for the restarted Converter, when asked.
Result<std::optional<double>> readWait(const CommandParser &command, const UpdateOptions &options)
{
    // An empty optional in a successful Result means that no wait was asked for, which is not a
    // Failure.
    if (!command.parser.isSet(options.wait))
        return std::optional<double>();
    const Result<double> seconds = command.number(options.wait, 0, MaxWaitSeconds);
    if (!seconds)
        return seconds.failure();
    // The range passed to number() starts at 0, so zero needs a refusal of its own: 0 ends here,
    // 0.5 goes on.
    if (*seconds == 0)
        return usageFailure(QStringLiteral("--wait needs a number of seconds above 0"));
    return std::optional<double>(*seconds);
}

// The file the command was given, refused before anything is sent when it is
// not what the window's file dialog would have let through. Takes its size.
std::optional<QString> fileProblem(UpdateJob &job, bool anyName)
{
    // The expected name depends on job.factoryResetTool, so the caller must set that and
    // job.fileName first.
    const QString expected = QLatin1String(job.factoryResetTool ? Peer::FactoryResetToolFileName
                                                                : Peer::SoftwareFileName);
    // Only the last part of the path is compared, and case counts; the folder may be any.
    if (!anyName && QFileInfo(job.fileName).fileName() != expected)
        return QStringLiteral(
                   "%1: the %2 file is named %3 (give --any-name to send a file of another name)")
            .arg(job.fileName,
                 job.factoryResetTool ? QStringLiteral("factory-reset tool")
                                      : QStringLiteral("software"),
                 expected);
    QFile file;
    if (const auto problem = openRegularFile(file, job.fileName))
        return problem;
    if (file.size() == 0)
        return QStringLiteral("%1 is empty; an empty executable is never sent").arg(job.fileName);
    // A file of exactly MaxTransferFileSize bytes still passes.
    if (file.size() > Peer::MaxTransferFileSize)
        return QStringLiteral("%1: the file has %2 bytes; at most %3 can be sent")
            .arg(job.fileName)
            .arg(file.size())
            .arg(Peer::MaxTransferFileSize);
    job.size = file.size();
    return std::nullopt;
}

} // namespace

void describeUpdate(CommandParser &command, const UpdateOptions &options)
{
    // QCommandLineParser uses positional arguments for its help text only and checks neither their
    // number nor their order.
    command.parser.addPositionalArgument(
        QStringLiteral("TARGET"),
        QStringLiteral("A Converter's LAN1 address, or a range such as 10.0.0.0/24 (repeatable)."),
        QStringLiteral("TARGET..."));
    command.parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The executable: Converter, or ConvFactRes with --factory-reset."));
    command.parser.addOptions({options.factoryReset, options.serviceCode, options.serviceCodeFile,
                               options.anyName, options.wait});
    options.targets.describe(command);
    command.addRetriesOption();
}

Result<UpdateJob> readUpdateJob(const CommandParser &command, const UpdateOptions &options)
{
    UpdateJob job;
    // The file comes after all targets, so it is the last argument however many targets there are.
    // The list must not be empty, as constLast() needs an element.
    job.fileName = command.positional().constLast();
    job.factoryResetTool = command.parser.isSet(options.factoryReset);
    job.timeoutMs = command.timeoutMs();
    if (const Result<void> code = checkServiceCode(command, options); !code)
        return code.failure();
    job.retries = command.retries();
    const Result<std::optional<double>> wait = readWait(command, options);
    if (!wait)
        return wait.failure();
    job.waitSeconds = *wait;
    // Comes after factoryResetTool is set, and fills job.size as a side effect when the file
    // passes.
    if (const auto problem = fileProblem(job, command.parser.isSet(options.anyName)))
        return Failure{ExitBadInput, *problem};
    return job;
}

int refuseUpdate(const CommandParser &command, const Failure &failure, Console &console)
{
    // The report on out is an addition: command.fail() runs with or without --json and gives the
    // exit code.
    if (command.json())
        console.out << QJsonDocument(errorsReport(failure.exitCode, {failure.message})).toJson();
    return command.fail(failure, console);
}
