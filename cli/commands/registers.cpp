// quorvelctl registers: reads the registers of a descriptor file once or
// repeatedly, as a table, JSON lines or a CSV log, and sums up at the end.
#include "commands/commands.h"
#include "exitcode.h"
#include "interruption.h"
#include "program.h"
#include "registers/readtally.h"
#include "registers/registersarguments.h"
#include "registers/registersloop.h"
#include "registers/registersoutput.h"

int runRegisters(const QStringList &arguments, Console &console)
{
    CommandParser command(
        commandUsage("registers"),
        QStringLiteral(
            "Reads the holding registers that a descriptor file describes, over Modbus TCP\n"
            "(port 502), once or every S seconds until N reads or Ctrl-C, and prints the\n"
            "decoded values, or logs them as CSV. At the end: reads, failures, and the\n"
            "response time's minimum, median and maximum. Entry k of the file is read\n"
            "from registers 2k and 2k+1; an address that says otherwise is warned of.\n"
            "With --every a Converter that does not answer is waited for: each row says\n"
            "why it has no values, at the chosen pace, until the Converter answers.\n"
            "Exit code 0 when every read succeeded, 1 when a read got no answer,\n"
            "3 when the Converter answered with an exception or a short reply."));
    const RegistersOptions options;
    describeRegisters(command, options);
    if (const Result<void> parsed = command.parse(arguments, 2, 2); !parsed)
        return command.fail(parsed.failure(), console);
    Result<RegistersRun> read = readRegistersRun(command, options);
    if (!read)
        return command.fail(read.failure(), console);
    RegistersRun &run = *read;
    for (const QString &warning : misleadingAddresses(command.positional().at(1), run.descriptors))
        console.err << QStringLiteral("quorvelctl registers: %1\n").arg(warning);
    // Caught before the log is opened: a polite kill while its header is
    // written still ends the run with the log whole.
    catchInterruption();
    RegistersOutput output;
    if (!openRegistersOutput(run, output, console))
        return ExitBadInput;
    ReadTally tally;
    const bool logged = readRegistersUntilDone(run, output, tally, console);
    // The last reads since the previous picture, also after Ctrl-C.
    refreshPicture(run.picture.get(), &LogPictureRefresher::finish, console);
    // Summed up also when the log failed: the reads so far are data too.
    const int exitCode = summarizeReads(run, tally, *output.report);
    return logged ? exitCode : ExitRefused;
}
