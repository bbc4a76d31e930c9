// quorvelctl diff: two configurations compared field by field, each read
// from a Converter or from a file of get, backup or deploy.
#include "addressargument.h"
#include "commands/commands.h"
#include "consolelink.h"
#include "converterrun.h"
#include "exitcode.h"
#include "jsonerrors.h"
#include "program.h"
#include "settings/configurationfile.h"

#include "link/settingsdocument.h"
#include "linkclient/settingsexchange.h"

#include <QJsonDocument>

#include <array>

namespace {

using Documents = std::array<std::optional<QJsonObject>, 2>;

// How diff ends without a comparison, the reasons said on the error stream
// already: with --json, as data too.
int failed(const CommandParser &command, Console &console, int exitCode, const QStringList &reasons)
{
    // Writes only the JSON form; without --json nothing is printed here, so the caller has to see
    // to the message on the error stream.
    if (command.json())
        console.out << QJsonDocument(errorsReport(exitCode, reasons)).toJson();
    return exitCode;
}

// Prints the differences from A to B and gives the exit code. Both documents must be there, as
// they are dereferenced unchecked: runDiff() and readAndCompare() call it only with both filled.
int compare(const CommandParser &command, Console &console, const Documents &documents)
{
    const QList<FieldChange> differences = documentDifferences(*documents[0], *documents[1]);
    // A difference is a result, not an error, and has its own exit code, so a script can tell it
    // from a Converter that did not answer.
    const int exitCode = differences.isEmpty() ? ExitDone : ExitConfigurationsDiffer;
    if (command.json()) {
        // The list is empty when nothing differs; the sentence for that case belongs to the text
        // form only.
        console.out << QJsonDocument(
                           QJsonObject{{QStringLiteral("exitCode"), exitCode},
                                       {QStringLiteral("differences"), changesJson(differences)}})
                           .toJson();
        return exitCode;
    }
    if (differences.isEmpty())
        console.out << QStringLiteral("No field differs.\n");
    for (const FieldChange &difference : differences)
        console.out << difference.text() << QLatin1Char('\n');
    return exitCode;
}

// Reads the Converters among the operands over one link, then compares.
int readAndCompare(CommandLink &link, const CommandParser &command, Console &console,
                   Documents documents)
{
    // A slot that is filled came from a file. The empty ones are Converters, read one after the
    // other in the order A, B over the same link.
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (documents[i])
            continue;
        // Has a value here: runDiff() leaves a slot empty only for an operand that is an address,
        // or for a bad file, which ends the run before this.
        const QHostAddress converter = *converterAddress(command.positional().at(int(i)));
        const std::optional<QByteArray> stored =
            readConverter(link, converter, command.timeoutMs(), command.commandName(), console,
                          command.retries());
        // Asked before `stored` is looked at, so a reading cut short by the user is reported as
        // interrupted and not as a Converter that gave no answer.
        if (const Result<void> going = notInterrupted(); !going) {
            command.fail(going.failure(), console);
            return failed(command, console, going.failure().exitCode,
                          {QStringLiteral("interrupted")});
        }
        if (!stored)
            return failed(command, console, ExitNoAnswer,
                          {noAnswerAt(converter, command.timeoutMs())});
        // Brings the raw record into the document form that files have, so that compare() need not
        // know where a side came from.
        documents[i] = storedSettingsDocument(*stored);
    }
    return compare(command, console, documents);
}

} // namespace

// Reads the files first and opens a link only if an operand is a Converter, so two files can be
// compared with no Converter at hand.
int runDiff(const QStringList &arguments, Console &console)
{
    CommandParser command(
        commandUsage("diff"),
        QStringLiteral(
            "Compares two configurations and prints each field that differs as\n"
            "\"field: A -> B\", the versions too. A and B are each a Converter's address,\n"
            "read as get reads it, or a file of get, backup or deploy (- is standard\n"
            "input); a backup's \"backup\" member is no field. Files are read first: a\n"
            "bad one ends the run before anything is sent.\n"
            "Exit code 0 when they are the same, 7 when they differ, 1 when a Converter\n"
            "did not answer, 2 on a bad file."));
    command.parser.addPositionalArgument(QStringLiteral("A"),
                                         QStringLiteral("Converter address or file."));
    command.parser.addPositionalArgument(QStringLiteral("B"),
                                         QStringLiteral("Converter address or file."));
    command.addRetriesOption();
    if (const Result<void> parsed = command.parse(arguments, 2, 2); !parsed)
        return command.fail(parsed.failure(), console);

    Documents documents;
    QStringList errors;
    bool readsConverter = false;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const QString operand = command.positional().at(int(i));
        // The address test comes first: an operand that reads as an address is taken as a
        // Converter and not looked up as a file.
        if (converterAddress(operand))
            readsConverter = true;
        else
            documents[i] = readConfigurationFile(operand, &errors);
    }
    // The loop above does not stop at the first bad file, so with two of them both are named.
    for (const QString &error : errors)
        command.fail({ExitBadInput, error}, console);
    if (!errors.isEmpty())
        return failed(command, console, ExitBadInput, errors);
    if (!readsConverter)
        return compare(command, console, documents);
    // The first function does the work once there is a link; the second turns a failure of the
    // link into the exit code and, with --json, the error report.
    return runOnConverter(
        console,
        [&](CommandLink &link) { return readAndCompare(link, command, console, documents); },
        [&](const Failure &failure) {
            return failed(command, console, failure.exitCode, {failure.message});
        });
}
