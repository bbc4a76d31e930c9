#include "exitcode.h"

#include <limits>

namespace {

struct ExitCodeMeaning {
    ExitCode code;
    // Which outcome of a run on many Converters stands for the run: the
    // higher, the less is known of the state a Converter was left in.
    int severity;
    const char *meaning;
};

const ExitCodeMeaning Meanings[] = {
    {ExitDone, 0, "done (and verified where the command verifies)"},
    {ExitNoAnswer, 2, "no Converter answered, a step timed out, or UDP port 50026 is taken"},
    {ExitBadInput, 3, "bad usage or an invalid file; nothing was sent"},
    {ExitRefused, 4, "the Converter refused or a write failed"},
    {ExitReadBackDiffers, 5, "the read-back differs from what was written"},
    {ExitMayBeInstalled, 6, "Finish was sent but not confirmed: the work may be installed"},
    {ExitCommittedUnchecked, 1, "committed, but the Converter did not answer afterwards"},
    // Above all: the run as a whole was stopped, and scripts look for 130.
    {ExitInterrupted, 7, "interrupted by Ctrl-C or SIGTERM"},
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
        text += QStringLiteral("%1  %2\n").arg(int(row.code), 5).arg(QLatin1String(row.meaning));
    return text;
}

int worseExitCode(int a, int b) { return severity(b) > severity(a) ? b : a; }
