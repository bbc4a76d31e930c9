#include "exitcode.h"

#include "link/peercontract.h"

#include <limits>

namespace {

struct ExitCodeMeaning {
    ExitCode code;
    // Which outcome of a run on many Converters stands for the run: the
    // higher, the less is known of the state a Converter was left in.
    int severity;
    // The outcome's word when the work is a configuration, or software.
    const char *configurationWord;
    const char *softwareWord;
    QString meaning;
};

// clang-format off
const ExitCodeMeaning Meanings[] = {
    {ExitDone,               0, "verified",      "updated",
     QStringLiteral("done (and verified where the command verifies)")},
    {ExitNoAnswer,           2, "no answer",     "no answer",
     QStringLiteral("no Converter answered, a step timed out, or UDP port %1 is taken")
         .arg(Peer::AssistantCommandPort)},
    {ExitBadInput,           3, "refused",       "refused",
     QStringLiteral("bad usage or an invalid file; nothing was sent")},
    {ExitRefused,            4, "refused",       "refused",
     QStringLiteral("the Converter refused or a write failed")},
    {ExitReadBackDiffers,    5, "differs",       "differs",
     QStringLiteral("the read-back differs from what was written")},
    {ExitMayBeInstalled,     6, "may be stored", "may be installed",
     QStringLiteral("Finish was sent but not confirmed: the work may be installed")},
    {ExitCommittedUnchecked, 1, "not verified",  "not seen after",
     QStringLiteral("committed, but the Converter did not answer afterwards")},
    {ExitConfigurationsDiffer, 1, "differ",      "differ",
     QStringLiteral("the configurations compared differ")},
    // Above all: the run as a whole was stopped, and scripts look for 130.
    {ExitInterrupted,        7, "interrupted",   "interrupted",
     QStringLiteral("interrupted by Ctrl-C or SIGTERM")},
};
// clang-format on

const ExitCodeMeaning *rowOf(int code)
{
    for (const ExitCodeMeaning &row : Meanings)
        if (int(row.code) == code)
            return &row;
    return nullptr;
}

int severity(int code)
{
    const ExitCodeMeaning *row = rowOf(code);
    // A code outside the table is no outcome a run knows: the worst.
    return row ? row->severity : std::numeric_limits<int>::max();
}

} // namespace

QString exitCodesHelp()
{
    QString text = QStringLiteral("Exit codes:\n");
    for (const ExitCodeMeaning &row : Meanings)
        text += QStringLiteral("%1  %2\n").arg(int(row.code), 5).arg(row.meaning);
    return text;
}

QString outcomeWord(int exitCode, Work work)
{
    const ExitCodeMeaning *row = rowOf(exitCode);
    if (!row)
        return QStringLiteral("refused");
    return QLatin1String(work == Work::Configuration ? row->configurationWord : row->softwareWord);
}

int worseExitCode(int a, int b) { return severity(b) > severity(a) ? b : a; }
