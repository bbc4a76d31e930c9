/*
 * Joins the link client to the console: a failed bind is returned for the caller to tell, while a
 * read tells its retries and its final silence itself.
 */
#include "consolelink.h"

#include "consolestepreport.h"
#include "exitcode.h"

#include "linkclient/settingsexchange.h"

// Without a bound link no answer can arrive, hence the exit code of a silent Converter.
Result<void> openLink(CommandLinkClient &link)
{
    QString reason;
    if (link.bind(&reason))
        return {};
    return Failure{ExitNoAnswer, reason};
}

std::optional<QByteArray> readConverter(CommandLink &link, const QHostAddress &converter,
                                        int timeoutMs, const QString &command, Console &console,
                                        int retries)
{
    ConsoleStepReport steps(console, command);
    std::optional<QByteArray> stored =
        readStoredSettings(link, converter, timeoutMs, retries, steps);
    // Said here once, so callers such as writeDocument only choose the exit code.
    if (!stored)
        console.err
            << QStringLiteral("quorvelctl %1: %2\n").arg(command, noAnswerAt(converter, timeoutMs));
    return stored;
}
