// quorvelctl update: sends a new Converter software or factory-reset tool
// executable over the command link, in acknowledged chunks, and commits it.
// A transfer that is cut, answered late or whose file changes on the way is
// never committed and never reported as done.
#include "commandlinkclient.h"
#include "commands.h"
#include "exitcode.h"
#include "linkoperation.h"
#include "settingsexchange.h"
#include "transferprogressview.h"

#include "link/convertersettings.h"
#include "link/serviceaccesscode.h"
#include "link/softwareversion.h"
#include "update/filesendcount.h"
#include "update/transferdatagrams.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <unistd.h>

namespace {

// runUpdate fills this by position with a braced list, so the order of the fields must match the
// list there.
struct UpdateJob {
    QHostAddress converter;
    QString fileName;
    bool factoryResetTool = false;
    int timeoutMs = 1000;
};

// The failure of one step: exitCode becomes the command's result and message follows UPDATE FAILED
// on standard error. Steps return an empty optional when they succeed.
struct StepFailure {
    int exitCode;
    QString message;
};

// Sends one request and waits for its acknowledgement. Whatever makes the exchange fail is
// reported as no answer; step serves the message alone.
std::optional<StepFailure> exchange(LinkOperation &operation, const UpdateJob &job,
                                    const QByteArray &request, const QString &step)
{
    if (operation.exchange(request))
        return std::nullopt;
    return StepFailure{
        ExitNoAnswer,
        QStringLiteral("no acknowledgement of %1 within %2 ms").arg(step).arg(job.timeoutMs)};
}

// The chunks, each after the previous one is acknowledged. The file must end
// exactly at the size it had when it was opened: a file that shrinks or grows
// on the way is not the file that was chosen.
std::optional<StepFailure> sendChunks(LinkOperation &operation, const UpdateJob &job, QFile &file,
                                      qint64 size, TransferProgressView &progress)
{
    FileSendCount count(size);
    for (;;) {
        const QByteArray chunk = file.read(Peer::MaxChunkSize);
        // The offset at which this chunk starts, since judge has not counted it yet: with 512-byte
        // chunks it is 512 for the second, and the progress shown after the acknowledgement is
        // 1024.
        const qint64 sent = size - count.unsent();
        // An empty array comes from read() at the end of the file as well as after an error, so
        // file.error() tells them apart and an error goes in as -1.
        switch (count.judge(file.error() == QFileDevice::NoError ? chunk.size() : -1)) {
        case FileSendCount::Read::Chunk:
            if (auto failure = exchange(operation, job, fileDataDatagram(chunk),
                                        QStringLiteral("the chunk at byte %1").arg(sent)))
                return failure;
            // Drawn after the acknowledgement, so the bar shows bytes the Converter has confirmed,
            // not bytes merely sent.
            progress.show(size - count.unsent());
            break;
        case FileSendCount::Read::End:
            return std::nullopt;
        case FileSendCount::Read::Failed:
            return StepFailure{ExitRefused, QStringLiteral("%1: read failed: %2")
                                                .arg(job.fileName, file.errorString())};
        case FileSendCount::Read::Shrunk:
            return StepFailure{ExitRefused,
                               QStringLiteral("%1 shrank during the transfer (%2 of %3 bytes)")
                                   .arg(job.fileName)
                                   .arg(sent)
                                   .arg(size)};
        case FileSendCount::Read::Grown:
            return StepFailure{ExitRefused,
                               QStringLiteral("%1 grew during the transfer").arg(job.fileName)};
        }
    }
}

std::optional<StepFailure> transfer(CommandLinkClient &link, const UpdateJob &job, QFile &file,
                                    qint64 size, Console &console)
{
    // The steps run in a fixed order: FileTransferStart, the chunks, FileTransferEnd, Finish. A
    // failure before Finish returns at once, so finish() is reached only when the earlier steps
    // were acknowledged, and a broken transfer is not committed.
    const QString target = QString::fromLatin1(
        job.factoryResetTool ? Peer::FactoryResetToolTargetPath : Peer::SoftwareTargetPath);
    LinkOperation operation(link, job.converter, job.timeoutMs);
    if (auto failure = exchange(operation, job, fileTransferStartDatagram(target),
                                QStringLiteral("FileTransferStart")))
        return failure;
    // Created once the start is acknowledged, so its clock does not count that wait in the rate.
    // It writes to standard error, which keeps standard output for the result.
    TransferProgressView progress(console.err, ::isatty(fileno(stderr)) != 0, size);
    const std::optional<StepFailure> chunks = sendChunks(operation, job, file, size, progress);
    // showEnd claims 100 %, so it is left out after a failure; finish runs either way, so the
    // error message does not land on the bar's line.
    if (!chunks)
        progress.showEnd();
    progress.finish();
    if (chunks)
        return chunks;
    if (auto failure =
            exchange(operation, job, fileTransferEndDatagram(), QStringLiteral("FileTransferEnd")))
        return failure;
    switch (operation.finish()) {
    case FinishOutcome::Committed:
        return std::nullopt;
    // The Converter may have acted on Finish even though no reply came, so the message leaves the
    // outcome open.
    case FinishOutcome::NoAnswer:
        return StepFailure{ExitNoAnswer,
                           QStringLiteral(
                               "no FinishAck within %1 ms; the update may not be installed")
                               .arg(job.timeoutMs)};
    case FinishOutcome::WrongTag:
        return StepFailure{ExitRefused,
                           QStringLiteral("the Converter answered Finish without the finish tag")};
    }
    return std::nullopt;
}

// The factory-reset tool is offered only to Converters that report a version
// which has it, as in the window.
std::optional<StepFailure> checkConverter(CommandLinkClient &link, const UpdateJob &job)
{
    // The software version is judged from the stored settings. runUpdate asks for this only with
    // the factory-reset tool; a software update goes straight to transfer.
    const std::optional<QByteArray> stored =
        requestStoredSettings(link, job.converter, job.timeoutMs);
    if (!stored)
        return StepFailure{ExitNoAnswer, QStringLiteral("no Converter answered at %1 within %2 ms")
                                             .arg(job.converter.toString())
                                             .arg(job.timeoutMs)};
    const Peer::Version software = decodeStoredSettings(*stored).software;
    if (job.factoryResetTool && !Peer::offersFactoryResetToolUpdate(software))
        return StepFailure{ExitRefused,
                           QStringLiteral(
                               "the Converter runs software %1.%2; the factory-reset tool "
                               "can be updated from software 2.3 on")
                               .arg(software.major)
                               .arg(software.minor)};
    return std::nullopt;
}

} // namespace

// Address, service code and file are checked before the link is opened, so an error in them ends
// the command before a Converter is contacted.
int runUpdate(const QStringList &arguments, Console &console)
{
    CommandParser command(
        QStringLiteral("update [options] ADDRESS FILE --service-code CODE"),
        QStringLiteral(
            "Sends a new Converter software executable (or, with --factory-reset, a new\n"
            "factory-reset tool) in acknowledged chunks and commits it. The Converter then\n"
            "restarts. The service code is the window's service access code.\n"
            "Exit code 0 when the Converter confirmed the commit; 1 when a step got no\n"
            "answer in time; 2 for a wrong code or an unusable file (nothing sent);\n"
            "3 when the Converter refused or the file changed during the transfer.\n"
            "A failed transfer is never committed."));
    command.addAddressArgument();
    command.parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The executable: Converter, or ConvFactRes with --factory-reset."));
    const QCommandLineOption factoryReset(
        QStringLiteral("factory-reset"),
        QStringLiteral("Update the factory-reset tool instead of the software."));
    const QCommandLineOption serviceCode(QStringLiteral("service-code"),
                                         QStringLiteral("The service access code (required)."),
                                         QStringLiteral("CODE"));
    command.parser.addOptions({factoryReset, serviceCode});
    // The bounds match ADDRESS and FILE, and positional().at(1) below needs both to be there. A
    // value returned here is the exit code to end with.
    if (const auto stop = command.parse(arguments, 2, 2, console))
        return *stop;

    UpdateJob job;
    const std::optional<QHostAddress> converter = command.addressArgument(0, console);
    if (!converter)
        return ExitBadInput;
    job = {*converter, command.positional().at(1), command.parser.isSet(factoryReset),
           command.timeoutMs()};
    // A missing code and a wrong one get the same message, which does not repeat the value typed.
    if (!command.parser.isSet(serviceCode)
        || !isServiceAccessCode(command.parser.value(serviceCode)))
        return usageError(console, QStringLiteral("update"),
                          QStringLiteral("--service-code does not match the service access code"));
    // Stays open for the whole run: the size is taken from this handle, and sendChunks reads from
    // it, starting at byte 0.
    QFile file(job.fileName);
    // Unbuffered: a file that changes on the way must show it at the next chunk,
    // not after a read-ahead buffer of its old content.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || QFileInfo(job.fileName).isDir()) {
        console.err << QStringLiteral("quorvelctl update: %1: cannot open the file: %2\n")
                           .arg(job.fileName, file.errorString());
        return ExitBadInput;
    }
    // Read once and passed on as the reference; a later change of length shows up in sendChunks as
    // Shrunk or Grown.
    const qint64 size = file.size();
    if (size > Peer::MaxTransferFileSize) {
        console.err << QStringLiteral(
                           "quorvelctl update: %1: the file has %2 bytes; at most %3 can be sent\n")
                           .arg(job.fileName)
                           .arg(size)
                           .arg(Peer::MaxTransferFileSize);
        return ExitBadInput;
    }

    CommandLinkClient link;
    if (!openLink(link, console))
        return ExitNoAnswer;
    // Stays empty while all goes well, so each step runs only if the one before it left no
    // failure.
    std::optional<StepFailure> failure;
    if (job.factoryResetTool)
        failure = checkConverter(link, job);
    if (!failure)
        failure = transfer(link, job, file, size, console);
    // Goes to standard error in JSON mode too, so standard output is left to the JSON object.
    if (failure)
        console.err
            << QStringLiteral("quorvelctl update: UPDATE FAILED: %1\n").arg(failure->message);
    const int exitCode = failure ? failure->exitCode : int(ExitDone);
    // The bytes value is the size of the file, also when the transfer failed part-way; updated and
    // exitCode tell how it ended.
    if (command.json()) {
        console.out << QJsonDocument(QJsonObject{{QStringLiteral("exitCode"), exitCode},
                                                 {QStringLiteral("updated"), !failure},
                                                 {QStringLiteral("bytes"), size}})
                           .toJson();
        return exitCode;
    }
    if (failure)
        return exitCode;
    // The size goes in first, then the name and the address together in one pass, so a % sequence
    // in the file name is not taken for a placeholder.
    console.out << QStringLiteral(
                       "Updated: %1 bytes of %2 committed on %3; the Converter restarts now.\n")
                       .arg(size)
                       .arg(QFileInfo(job.fileName).fileName(), job.converter.toString());
    return ExitDone;
}
