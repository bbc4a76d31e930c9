#include "consolelink.h"

#include "consolestepreport.h"

#include "linkclient/settingsexchange.h"

bool openLink(CommandLinkClient &link, Console &console, QString *error)
{
    QString reason;
    if (link.bind(&reason))
        return true;
    console.err << QStringLiteral("quorvelctl: %1\n").arg(reason);
    if (error)
        *error = reason;
    return false;
}

std::optional<QByteArray> readConverter(CommandLink &link, const QHostAddress &converter,
                                        int timeoutMs, const QString &command, Console &console,
                                        int retries)
{
    ConsoleStepReport steps(console, command);
    std::optional<QByteArray> stored =
        readStoredSettings(link, converter, timeoutMs, retries, steps);
    if (!stored)
        console.err
            << QStringLiteral("quorvelctl %1: %2\n").arg(command, noAnswerAt(converter, timeoutMs));
    return stored;
}
