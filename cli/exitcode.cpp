#include "exitcode.h"

namespace {

struct ExitCodeMeaning {
    ExitCode code;
    const char *meaning;
};

const ExitCodeMeaning Meanings[] = {
    {ExitDone, "done (and verified where the command verifies)"},
    {ExitNoAnswer, "no Converter answered, a step timed out, or UDP port 50026 is taken"},
    {ExitBadInput, "bad usage or an invalid file; nothing was sent"},
    {ExitRefused, "the Converter refused or a write failed"},
    {ExitReadBackDiffers, "the read-back differs from what was written"},
    {ExitMayBeInstalled, "Finish was sent but not answered: the work may be installed"},
    {ExitCommittedUnchecked, "committed, but the Converter did not answer afterwards"},
    {ExitInterrupted, "interrupted by Ctrl-C or SIGTERM"},
};

} // namespace

QString exitCodesHelp()
{
    QString text = QStringLiteral("Exit codes:\n");
    for (const ExitCodeMeaning &row : Meanings)
        text += QStringLiteral("%1  %2\n").arg(int(row.code), 5).arg(QLatin1String(row.meaning));
    return text;
}
