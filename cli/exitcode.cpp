#include "exitcode.h"

#include "link/peercontract.h"

#include <limits>

namespace {

struct ExitCodeMeaning {
    ExitCode code;
    // Which outcome of a run on many Converters stands for the run: the
    // higher, the less is known of the state a Converter was left in.
    int severity;
    QString meaning;
};

const ExitCodeMeaning Meanings[] = {
    {ExitDone, 0, QStringLiteral("done (and verified where the command verifies)")},
    {ExitNoAnswer, 2,
     QStringLiteral("no Converter answered, a step timed out, or UDP port %1 is taken")
         .arg(Peer::AssistantCommandPort)},
    {ExitBadInput, 3, QStringLiteral("bad usage or an invalid file; nothing was sent")},
    {ExitRefused, 4, QStringLiteral("the Converter refused or a write failed")},
    {ExitReadBackDiffers, 5, QStringLiteral("the read-back differs from what was written")},
    {ExitMayBeInstalled, 6,
     QStringLiteral("Finish was sent but not confirmed: the work may be installed")},
    {ExitCommittedUnchecked, 1,
     QStringLiteral("committed, but the Converter did not answer afterwards")},
    // Above all: the run as a whole was stopped, and scripts look for 130.
    {ExitInterrupted, 7, QStringLiteral("interrupted by Ctrl-C or SIGTERM")},
};

int severity(int code)
{
    for (const ExitCodeMeaning &row : Meanings)
        if (int(row.code) == code)
            return row.severity;
    // A code outside the table is no outcome a run knows: the worst.
    return std::numeric_limits<int>::max();
}

} // namespace

QString exitCodesHelp()
{
    QString text = QStringLiteral("Exit codes:\n");
    for (const ExitCodeMeaning &row : Meanings)
        text += QStringLiteral("%1  %2\n").arg(int(row.code), 5).arg(row.meaning);
    return text;
}

int worseExitCode(int a, int b) { return severity(b) > severity(a) ? b : a; }
