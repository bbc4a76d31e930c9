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

// A code or file refused before anything is sent, already said on the
// error stream: with --json, as data too.
int refused(const CommandParser &command, Console &console, const QString &reason)
{
    if (command.json())
        console.out << QJsonDocument(errorsReport(ExitBadInput, {reason})).toJson();
    return ExitBadInput;
}

int refusedCode(const CommandParser &command, Console &console, const QString &reason)
{
    usageError(console, command.commandName(), reason);
    return refused(command, console, reason);
}

// A code from the file, the environment or the command line, in that order,
// that must be the service access code. Nothing after the usage error.
std::optional<int> checkServiceCode(const CommandParser &command, const UpdateOptions &options,
                                    Console &console)
{
    const auto optionValue = [&](const QCommandLineOption &option) {
        return command.parser.isSet(option) ? std::optional<QString>(command.parser.value(option))
                                            : std::nullopt;
    };
    const ServiceCodeInput code =
        readServiceCode({optionValue(options.serviceCode), optionValue(options.serviceCodeFile),
                         serviceCodeFromEnvironment()});
    if (!code.code)
        return refusedCode(command, console, code.problem);
    if (!isServiceAccessCode(*code.code))
        return refusedCode(command, console,
                           QStringLiteral("the service code does not match the service access "
                                          "code"));
    return std::nullopt;
}

// The file the command was given, refused before anything is sent when it is
// not what the window's file dialog would have let through. Takes its size.
std::optional<QString> fileProblem(UpdateJob &job, bool anyName)
{
    const QString expected = QLatin1String(job.factoryResetTool ? Peer::FactoryResetToolFileName
                                                                : Peer::SoftwareFileName);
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

std::variant<UpdateJob, int> readUpdateJob(const CommandParser &command,
                                           const UpdateOptions &options, Console &console)
{
    UpdateJob job;
    job.fileName = command.positional().constLast();
    job.factoryResetTool = command.parser.isSet(options.factoryReset);
    job.timeoutMs = command.timeoutMs();
    if (const auto exitCode = checkServiceCode(command, options, console))
        return *exitCode;
    job.retries = command.retries();
    if (command.parser.isSet(options.wait)) {
        job.waitSeconds = command.number(options.wait, 0, console, MaxWaitSeconds);
        if (!job.waitSeconds)
            return ExitBadInput;
        if (*job.waitSeconds == 0)
            return usageError(console, command.commandName(),
                              QStringLiteral("--wait needs a number of seconds above 0"));
    }
    if (const auto problem = fileProblem(job, command.parser.isSet(options.anyName))) {
        console.err << QStringLiteral("quorvelctl update: %1\n").arg(*problem);
        return refused(command, console, *problem);
    }
    return job;
}
