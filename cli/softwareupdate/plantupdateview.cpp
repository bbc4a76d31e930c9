#include "softwareupdate/plantupdateview.h"

#include "linkclient/updatejob.h"

#include "update/transferprogress.h"

void PlantUpdateView::versionsRead(const StoredSettingsReply &versions)
{
    progress.event(converter, QStringLiteral("versions read: %1").arg(versionsText(versions)));
}

void PlantUpdateView::sendingStarted()
{
    progress.event(converter, QStringLiteral("file transfer started"));
}

void PlantUpdateView::chunkSent(qint64 sent)
{
    const int percent = transferProgress(size, size - sent);
    if (percent == shownPercent)
        return;
    shownPercent = percent;
    progress.status(
        converter,
        QStringLiteral("sending: %1 % (%2 of %3 bytes)").arg(percent).arg(sent).arg(size), percent);
}

void PlantUpdateView::fileSent()
{
    progress.event(converter, QStringLiteral("file sent (%1 bytes)").arg(size));
}

void PlantUpdateView::finishSent() { progress.event(converter, QStringLiteral("Finish sent")); }

void PlantUpdateView::retrying(const QString &reason, int retry, int retries)
{
    progress.event(converter, QStringLiteral("%1; retry %2 of %3 from FileTransferStart")
                                  .arg(reason)
                                  .arg(retry)
                                  .arg(retries));
}

void PlantUpdateView::restarted(const StoredSettingsReply &versions)
{
    progress.event(converter, QStringLiteral("restarted: %1").arg(versionsText(versions)));
}
