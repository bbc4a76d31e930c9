/*
 * Gives a command a link that lives just as long as its work, and turns the interruption flag into
 * a failure that the command can return.
 */
#include "converterrun.h"

#include "consolelink.h"
#include "exitcode.h"
#include "interruption.h"

int runOnConverter(Console &console, const std::function<int(CommandLink &link)> &work,
                   const std::function<int(const Failure &failure)> &cannotOpen)
{
    CommandLinkClient link;
    if (const Result<void> opened = openLink(link); !opened) {
        // The program's own port, not the command's doing.
        const int exitCode = sayFailure(console, QString(), opened.failure());
        // The failure has been printed by now; cannotOpen only records it and picks the exit code.
        return cannotOpen ? cannotOpen(opened.failure()) : exitCode;
    }
    // Comes after opening, so a failed bind leaves the handling of Ctrl-C untouched.
    catchInterruption();
    return work(link);
}

Result<void> notInterrupted()
{
    if (!interrupted())
        return {};
    return Failure{ExitInterrupted, QStringLiteral("interrupted; nothing was written")};
}
