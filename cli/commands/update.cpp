// quorvelctl update: sends a new Converter software or factory-reset tool
// executable over the command link, in acknowledged chunks, and commits it.
// Only a regular, non-empty file of the expected name is sent, and Finish
// goes out only when the Converter acknowledged every step in lock-step and
// the file still holds exactly the bytes that were sent. A failure before
// Finish is retried from FileTransferStart, which makes the Converter drop
// what it received; once Finish has gone out nothing is ever retried.
#include "commandlink/commandlinkclient.h"
#include "commandlink/linkoperation.h"
#include "commandlink/settingsexchange.h"
#include "commands/commands.h"
#include "exitcode.h"
#include "interruption.h"
#include "softwareupdate/servicecodeinput.h"
#include "softwareupdate/transferprogressview.h"
#include "standardstream.h"

#include "files/regularfile.h"
#include "link/convertersettings.h"
#include "link/serviceaccesscode.h"
#include "link/softwareversion.h"
#include "update/filesendcount.h"
#include "update/sentbytesdigest.h"
#include "update/transferdatagrams.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <variant>

namespace {

constexpr double MaxWaitSeconds = 3600;

struct UpdateJob {
    QHostAddress converter;
    QString fileName;
    qint64 size = 0;
    bool factoryResetTool = false;
    int timeoutMs = 1000;
    int retries = 2;
    std::optional<double> waitSeconds;
};

struct StepFailure {
    int exitCode;
    QString message;
    // Whether starting again from FileTransferStart is safe and may help:
    // never once Finish has gone out, never for a file that changed.
    bool retryable = false;
};

StepFailure retryableFailure(int exitCode, const QString &message)
{
    return StepFailure{exitCode, message, true};
}

std::optional<StepFailure> exchange(LinkOperation &operation, const UpdateJob &job,
                                    const QByteArray &request, const QString &step)
{
    if (operation.exchange(request))
        return std::nullopt;
    if (operation.failedOutOfStep())
        return retryableFailure(ExitRefused,
                                QStringLiteral("an acknowledgement out of step after %1: the "
                                               "Converter's replies no longer pair with the "
                                               "requests, so its copy may miss a chunk")
                                    .arg(step));
    return retryableFailure(
        ExitNoAnswer,
        QStringLiteral("no acknowledgement of %1 within %2 ms").arg(step).arg(job.timeoutMs));
}

std::optional<StepFailure> stopIfInterrupted()
{
    if (!interrupted())
        return std::nullopt;
    return StepFailure{ExitInterrupted,
                       QStringLiteral("interrupted before Finish; nothing was installed")};
}

std::optional<StepFailure> fileChanged(const UpdateJob &job, const QString &how)
{
    return StepFailure{ExitRefused,
                       QStringLiteral("%1 %2; nothing was installed").arg(job.fileName, how)};
}

// The chunks, each after the previous one is acknowledged. The file must end
// exactly at the size it had when it was opened: a file that shrinks or grows
// on the way is not the file that was chosen.
std::optional<StepFailure> sendChunks(LinkOperation &operation, const UpdateJob &job, QFile &file,
                                      SentBytesDigest &digest, TransferProgressView &progress)
{
    FileSendCount count(job.size);
    for (;;) {
        if (auto stop = stopIfInterrupted())
            return stop;
        const QByteArray chunk = file.read(Peer::MaxChunkSize);
        const qint64 sent = job.size - count.unsent();
        switch (count.judge(file.error() == QFileDevice::NoError ? chunk.size() : -1)) {
        case FileSendCount::Read::Chunk:
            digest.add(chunk);
            if (auto failure = exchange(operation, job, fileDataDatagram(chunk),
                                        QStringLiteral("the chunk at byte %1").arg(sent)))
                return failure;
            progress.show(job.size - count.unsent());
            break;
        case FileSendCount::Read::End:
            return std::nullopt;
        case FileSendCount::Read::Failed:
            return StepFailure{ExitRefused, QStringLiteral("%1: read failed: %2")
                                                .arg(job.fileName, file.errorString())};
        case FileSendCount::Read::Shrunk:
            return fileChanged(job, QStringLiteral("shrank during the transfer (%1 of %2 bytes)")
                                        .arg(sent)
                                        .arg(job.size));
        case FileSendCount::Read::Grown:
            return fileChanged(job, QStringLiteral("grew during the transfer"));
        }
    }
}

std::optional<StepFailure> sendFile(LinkOperation &operation, const UpdateJob &job, QFile &file,
                                    Console &console)
{
    TransferProgressView progress(console.err, standardErrorIsTerminal(), job.size);
    SentBytesDigest digest;
    std::optional<StepFailure> failure = sendChunks(operation, job, file, digest, progress);
    if (!failure && digest.differenceFrom(job.fileName))
        failure = fileChanged(job, QStringLiteral("changed while it was sent"));
    if (!failure)
        progress.showEnd();
    progress.finish();
    return failure;
}

std::optional<StepFailure> commit(LinkOperation &operation, const UpdateJob &job)
{
    if (auto stop = stopIfInterrupted())
        return stop;
    switch (operation.finish()) {
    case FinishOutcome::Committed:
        return std::nullopt;
    case FinishOutcome::NoAnswer:
        return StepFailure{ExitMayBeInstalled,
                           QStringLiteral("Finish was sent but no FinishAck came within %1 ms; "
                                          "the update may or may not be installed "
                                          "(quorvelctl get shows the software version)")
                               .arg(job.timeoutMs)};
    case FinishOutcome::WrongTag:
        return StepFailure{ExitRefused,
                           QStringLiteral("the Converter answered Finish without the finish tag")};
    }
    return std::nullopt;
}

std::optional<StepFailure> transfer(CommandLinkClient &link, const UpdateJob &job, Console &console)
{
    QFile file;
    // Unbuffered: a file that changes on the way must show it at the next chunk,
    // not after a read-ahead buffer of its old content.
    if (const auto problem = openRegularFile(file, job.fileName, QIODevice::Unbuffered))
        return StepFailure{ExitRefused, *problem};
    if (file.size() != job.size)
        return fileChanged(job, QStringLiteral("changed size since it was checked"));
    const QString target = QString::fromLatin1(
        job.factoryResetTool ? Peer::FactoryResetToolTargetPath : Peer::SoftwareTargetPath);
    LinkOperation operation(link, job.converter, job.timeoutMs);
    if (auto failure = exchange(operation, job, fileTransferStartDatagram(target),
                                QStringLiteral("FileTransferStart")))
        return failure;
    if (auto failure = sendFile(operation, job, file, console))
        return failure;
    if (auto failure =
            exchange(operation, job, fileTransferEndDatagram(), QStringLiteral("FileTransferEnd")))
        return failure;
    return commit(operation, job);
}

QString versionsText(const StoredSettingsReply &reply)
{
    return QStringLiteral("software %1, factory-reset tool %2")
        .arg(Peer::versionText(reply.software), Peer::carriesFactoryResetToolVersion(reply.software)
                                                    ? Peer::versionText(reply.factoryResetTool)
                                                    : QStringLiteral("not reported"));
}

// The Converter's versions, read before the transfer when they are needed:
// the factory-reset tool is offered only to Converters that have it, as in
// the window, and --wait reports them.
std::optional<StepFailure> readVersions(CommandLinkClient &link, const UpdateJob &job,
                                        std::optional<StoredSettingsReply> *before)
{
    const std::optional<QByteArray> stored =
        requestStoredSettings(link, job.converter, job.timeoutMs);
    if (!stored)
        return retryableFailure(ExitNoAnswer,
                                QStringLiteral("no Converter answered at %1 within %2 ms")
                                    .arg(job.converter.toString())
                                    .arg(job.timeoutMs));
    *before = decodeStoredSettings(*stored);
    const Peer::Version software = (*before)->software;
    if (job.factoryResetTool && !Peer::offersFactoryResetToolUpdate(software))
        return StepFailure{ExitRefused,
                           QStringLiteral("the Converter runs software %1; the factory-reset tool "
                                          "can be updated from software %2 on")
                               .arg(Peer::versionText(software),
                                    Peer::versionText(Peer::FirstFactoryResetToolVersion))};
    return std::nullopt;
}

std::optional<StepFailure> updateOnce(CommandLinkClient &link, const UpdateJob &job,
                                      std::optional<StoredSettingsReply> *before, Console &console)
{
    if (job.factoryResetTool || job.waitSeconds)
        if (auto failure = readVersions(link, job, before))
            return failure;
    return transfer(link, job, console);
}

std::optional<StepFailure> updateWithRetries(CommandLinkClient &link, const UpdateJob &job,
                                             std::optional<StoredSettingsReply> *before,
                                             Console &console)
{
    for (int retry = 1;; ++retry) {
        std::optional<StepFailure> failure = updateOnce(link, job, before, console);
        if (!failure || !failure->retryable || retry > job.retries || interrupted())
            return failure;
        sayRetry(console, QStringLiteral("update"), failure->message, retry, job.retries,
                 QStringLiteral("from FileTransferStart"));
        // Late replies of the failed attempt must not be taken for the next one's.
        link.waitFor([](const LinkReply &) { return false; }, job.timeoutMs);
    }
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

// The outcome on the streams, and its exit code.
int report(const UpdateJob &job, const std::optional<StepFailure> &failure,
           const std::optional<StoredSettingsReply> &before,
           const std::optional<StoredSettingsReply> &after, bool json, Console &console)
{
    int exitCode = failure ? failure->exitCode : int(ExitDone);
    if (failure)
        console.err
            << QStringLiteral("quorvelctl update: UPDATE FAILED: %1\n").arg(failure->message);
    else if (job.waitSeconds && !after)
        exitCode = ExitCommittedUnchecked;
    if (exitCode == ExitCommittedUnchecked)
        console.err << QStringLiteral("quorvelctl update: the Converter committed the update "
                                      "but did not answer within %1 s afterwards\n")
                           .arg(*job.waitSeconds);
    const auto versions = [](const std::optional<StoredSettingsReply> &reply) {
        return reply ? QJsonValue(versionsText(*reply)) : QJsonValue(QJsonValue::Null);
    };
    if (json) {
        console.out << QJsonDocument(QJsonObject{{QStringLiteral("exitCode"), exitCode},
                                                 {QStringLiteral("updated"), !failure},
                                                 {QStringLiteral("bytes"), job.size},
                                                 {QStringLiteral("before"), versions(before)},
                                                 {QStringLiteral("after"), versions(after)}})
                           .toJson();
        return exitCode;
    }
    if (failure)
        return exitCode;
    console.out << QStringLiteral(
                       "Updated: %1 bytes of %2 committed on %3; the Converter restarts now.\n")
                       .arg(job.size)
                       .arg(QFileInfo(job.fileName).fileName(), job.converter.toString());
    if (job.waitSeconds && before)
        console.out << QStringLiteral("Before: %1\n").arg(versionsText(*before));
    if (after)
        console.out << QStringLiteral("After:  %1\n").arg(versionsText(*after));
    return exitCode;
}

// The options of update besides the shared ones, declared once for the
// parser and for reading the job.
struct UpdateOptions {
    const QCommandLineOption factoryReset{
        QStringLiteral("factory-reset"),
        QStringLiteral("Update the factory-reset tool instead of the software.")};
    const QCommandLineOption serviceCode{QStringLiteral("service-code"),
                                         QStringLiteral("The service access code."),
                                         QStringLiteral("CODE")};
    const QCommandLineOption serviceCodeFile{
        QStringLiteral("service-code-file"),
        QStringLiteral("Read the service access code from the first line of FILE."),
        QStringLiteral("FILE")};
    const QCommandLineOption anyName{QStringLiteral("any-name"),
                                     QStringLiteral("Send a file of another name.")};
    const QCommandLineOption wait{
        QStringLiteral("wait"),
        QStringLiteral("Wait up to S seconds for the restarted Converter and show its versions."),
        QStringLiteral("S")};
};

void describeUpdate(CommandParser &command, const UpdateOptions &options)
{
    command.addAddressArgument();
    command.parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The executable: Converter, or ConvFactRes with --factory-reset."));
    command.parser.addOptions({options.factoryReset, options.serviceCode, options.serviceCodeFile,
                               options.anyName, options.wait});
    command.addRetriesOption();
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
        return usageError(console, command.commandName(), code.problem);
    if (!isServiceAccessCode(*code.code))
        return usageError(console, command.commandName(),
                          QStringLiteral("the service code does not match the service access "
                                         "code"));
    return std::nullopt;
}

// The job the arguments describe, or the exit code when they describe none.
std::variant<UpdateJob, int> readJob(const CommandParser &command, const UpdateOptions &options,
                                     Console &console)
{
    const std::optional<QHostAddress> converter = command.addressArgument(0, console);
    if (!converter)
        return ExitBadInput;
    UpdateJob job;
    job.converter = *converter;
    job.fileName = command.positional().at(1);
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
        return ExitBadInput;
    }
    return job;
}

// Sends the update and, when asked, waits for the restarted Converter.
int sendUpdate(const UpdateJob &job, bool json, Console &console)
{
    CommandLinkClient link;
    if (!openLink(link, console))
        return ExitNoAnswer;
    catchInterruption();
    std::optional<StoredSettingsReply> before;
    const std::optional<StepFailure> failure = updateWithRetries(link, job, &before, console);
    std::optional<StoredSettingsReply> after;
    if (!failure && job.waitSeconds)
        if (const auto stored =
                waitForStoredSettings(link, job.converter, qint64(*job.waitSeconds * 1000),
                                      job.timeoutMs))
            after = decodeStoredSettings(*stored);
    return report(job, failure, before, after, json, console);
}

} // namespace

int runUpdate(const QStringList &arguments, Console &console)
{
    CommandParser command(
        QStringLiteral("update [options] ADDRESS FILE"),
        QStringLiteral(
            "Sends a new Converter software executable (or, with --factory-reset, a new\n"
            "factory-reset tool) in acknowledged chunks and commits it. The Converter then\n"
            "restarts. The service access code comes from --service-code-file, the\n"
            "environment variable QUORVEL_SERVICE_CODE or --service-code (shown in process\n"
            "lists). Only a regular, non-empty file named Converter (ConvFactRes) is sent.\n"
            "Exit code 0 when the Converter confirmed the commit; 1 when a step got no\n"
            "answer in time; 2 for a wrong code or an unusable file (nothing sent);\n"
            "3 when the Converter refused, its replies came out of step or the file\n"
            "changed; 5 when Finish got no answer (the update may be installed); 6 when\n"
            "--wait saw no answer after the commit; 130 when interrupted before Finish.\n"
            "A failed transfer is never committed."));
    const UpdateOptions options;
    describeUpdate(command, options);
    if (const auto stop = command.parse(arguments, 2, 2, console))
        return *stop;
    const std::variant<UpdateJob, int> job = readJob(command, options, console);
    if (const int *exitCode = std::get_if<int>(&job))
        return *exitCode;
    return sendUpdate(std::get<UpdateJob>(job), command.json(), console);
}
