#include "linkclient/updatesteps.h"

#include "linkclient/interruption.h"
#include "linkclient/linkoperation.h"
#include "linkclient/outcomecode.h"
#include "linkclient/settingsexchange.h"

#include "files/regularfile.h"
#include "link/softwareversion.h"
#include "update/filesendcount.h"
#include "update/sentbytesdigest.h"
#include "update/transferdatagrams.h"

#include <QFile>

namespace {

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

// The chunks, each after the previous one is acknowledged, counted in
// `acknowledged`. The file must end exactly at the size it had when it was
// opened: a file that shrinks or grows on the way is not the file that was
// chosen.
std::optional<StepFailure> sendChunks(LinkOperation &operation, const UpdateJob &job, QFile &file,
                                      SentBytesDigest &digest, qint64 &acknowledged,
                                      UpdateObserver &observer)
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
            acknowledged = job.size - count.unsent();
            observer.chunkSent(acknowledged);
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
                                    qint64 &acknowledged, UpdateObserver &observer)
{
    observer.sendingStarted();
    SentBytesDigest digest;
    std::optional<StepFailure> failure =
        sendChunks(operation, job, file, digest, acknowledged, observer);
    if (!failure && digest.differenceFrom(job.fileName))
        failure = fileChanged(job, QStringLiteral("changed while it was sent"));
    if (!failure)
        observer.fileSent();
    observer.sendingEnded();
    return failure;
}

std::optional<StepFailure> commit(LinkOperation &operation, UpdateObserver &observer)
{
    if (auto stop = stopIfInterrupted())
        return stop;
    observer.finishSent();
    if (const std::optional<QString> unconfirmed = operation.finish())
        return StepFailure{ExitMayBeInstalled,
                           *unconfirmed
                               + QStringLiteral("; the update may or may not be installed "
                                                "(quorvelctl get shows the software version)")};
    return std::nullopt;
}

std::optional<StepFailure> transfer(CommandLink &link, const UpdateJob &job, qint64 &acknowledged,
                                    UpdateObserver &observer)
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
    if (auto failure = sendFile(operation, job, file, acknowledged, observer))
        return failure;
    if (auto failure =
            exchange(operation, job, fileTransferEndDatagram(), QStringLiteral("FileTransferEnd")))
        return failure;
    return commit(operation, observer);
}

// The Converter's versions, read before the transfer when they are needed:
// the factory-reset tool is offered only to Converters that have it, as in
// the window, and --wait and a run on many report them.
std::optional<StepFailure> readVersions(CommandLink &link, const UpdateJob &job,
                                        UpdateResult &result, UpdateObserver &observer)
{
    const std::optional<QByteArray> stored =
        requestStoredSettings(link, job.converter, job.timeoutMs);
    if (!stored)
        return retryableFailure(ExitNoAnswer, noAnswerAt(job.converter, job.timeoutMs));
    result.before = decodeStoredSettings(*stored);
    observer.versionsRead(*result.before);
    const Peer::Version software = result.before->software;
    if (job.factoryResetTool && !Peer::offersFactoryResetToolUpdate(software))
        return StepFailure{ExitRefused,
                           QStringLiteral("the Converter runs software %1; the factory-reset tool "
                                          "can be updated from software %2 on")
                               .arg(Peer::versionText(software),
                                    Peer::versionText(Peer::FirstFactoryResetToolVersion))};
    return std::nullopt;
}

std::optional<StepFailure> updateOnce(CommandLink &link, const UpdateJob &job, UpdateResult &result,
                                      UpdateObserver &observer)
{
    // Each attempt starts again: FileTransferStart makes the Converter drop
    // what an earlier one sent.
    result.bytesAcknowledged = 0;
    if (job.factoryResetTool || job.waitSeconds || job.versionsFirst)
        if (auto failure = readVersions(link, job, result, observer))
            return failure;
    return transfer(link, job, result.bytesAcknowledged, observer);
}

std::optional<StepFailure> updateWithRetries(CommandLink &link, const UpdateJob &job,
                                             UpdateResult &result, UpdateObserver &observer)
{
    for (int retry = 1;; ++retry) {
        std::optional<StepFailure> failure = updateOnce(link, job, result, observer);
        if (!failure || !failure->retryable || retry > job.retries || interrupted())
            return failure;
        observer.retrying(failure->message, retry, job.retries);
        // Late replies of the failed attempt must not be taken for the next one's.
        link.waitFor([](const LinkReply &) { return false; }, job.timeoutMs);
    }
}

} // namespace

UpdateResult updateConverter(CommandLink &link, const UpdateJob &job, UpdateObserver &observer)
{
    UpdateResult result;
    result.failure = updateWithRetries(link, job, result, observer);
    if (result.failure || !job.waitSeconds)
        return result;
    if (const auto stored = waitForStoredSettings(link, job.converter,
                                                  qint64(*job.waitSeconds * 1000), job.timeoutMs)) {
        result.after = decodeStoredSettings(*stored);
        observer.restarted(*result.after);
    }
    return result;
}
