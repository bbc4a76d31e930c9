#include "converterrun.h"

#include "consolelink.h"
#include "exitcode.h"
#include "interruption.h"

int runOnConverter(Console &console, const std::function<int(CommandLink &link)> &work,
                   const std::function<int(const QString &reason)> &cannotOpen)
{
    CommandLinkClient link;
    QString error;
    if (!openLink(link, console, &error))
        return cannotOpen ? cannotOpen(error) : int(ExitNoAnswer);
    catchInterruption();
    return work(link);
}

std::optional<int> stopIfInterrupted(Console &console, const QString &command)
{
    if (!interrupted())
        return std::nullopt;
    return reportInterruption(console.err, command, NothingWritten);
}
