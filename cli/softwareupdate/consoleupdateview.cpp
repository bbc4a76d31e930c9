/*
 * Shows one transfer on the error stream; the bar exists only from sendingStarted to sendingEnded,
 * so chunkSent and fileSent must come between them.
 */
#include "softwareupdate/consoleupdateview.h"

#include "standardstream.h"

void ConsoleUpdateView::sendingStarted()
{
    progress.emplace(console.err, standardErrorIsTerminal(), size);
}

void ConsoleUpdateView::sendingEnded()
{
    progress->finish();
    progress.reset();
}

void ConsoleUpdateView::retrying(const QString &reason, int retry, int retries)
{
    sayRetry(console, QStringLiteral("update"), reason, retry, retries,
             QStringLiteral("from FileTransferStart"));
}
