// quorvelctl get: the configuration stored in a Converter as a JSON document,
// every byte of the record kept, so that set writes back exactly what was read.
#include "commands/commands.h"
#include "consolelink.h"
#include "converterrun.h"
#include "exitcode.h"
#include "jsonerrors.h"
#include "program.h"
#include "settings/assumedlayout.h"
#include "standardstream.h"
#include "wholefile.h"

#include "link/convertersettings.h"
#include "link/settingsdocument.h"
#include "linkclient/settingsexchange.h"

#include <QJsonDocument>

namespace {

// How get ends without a document to give, the reason said on the error
// stream already: with --json, as data too.
int failed(const CommandParser &command, Console &console, const Failure &failure)
{
    if (command.json())
        console.out << QJsonDocument(errorsReport(failure.exitCode, {failure.message})).toJson();
    return failure.exitCode;
}

// Reads the Converter and gives its document, on standard output or to --output.
int getFrom(CommandLink &link, const CommandParser &command, const QCommandLineOption &output,
            const QHostAddress &converter, Console &console)
{
    const std::optional<QByteArray> stored =
        readConverter(link, converter, command.timeoutMs(), command.commandName(), console,
                      command.retries());
    if (const Result<void> going = notInterrupted(); !going) {
        command.fail(going.failure(), console);
        return failed(command, console, going.failure());
    }
    if (!stored)
        return failed(command, console, {ExitNoAnswer, noAnswerAt(converter, command.timeoutMs())});
    // The document is the configuration set reads: the warning stays out of it.
    if (const auto layout = assumedLayoutWarning(decodeStoredSettings(*stored).software))
        console.err << assumedLayoutLine(command.commandName(), converter.toString(), *layout);
    const QByteArray json =
        QJsonDocument(storedSettingsDocument(*stored)).toJson(QJsonDocument::Indented);
    if (!command.parser.isSet(output) || namesStandardStream(command.parser.value(output))) {
        console.out << QString::fromUtf8(json);
        return ExitDone;
    }
    const Result<void> written = writeWholeFile(command.parser.value(output), json);
    if (written)
        return ExitDone;
    command.fail(written.failure(), console);
    return failed(command, console, written.failure());
}

} // namespace

int runGet(const QStringList &arguments, Console &console)
{
    CommandParser command(
        commandUsage("get"),
        QStringLiteral("Reads the configuration stored in the Converter and prints it as a JSON\n"
                       "document (or writes it to FILE), ready for quorvelctl set; --json prints\n"
                       "the same document.\n"
                       "Exit code 0 when the Converter answered, 1 when it did not."));
    command.addAddressArgument();
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral(
                                        "Write the document to FILE (- is standard output)."),
                                    QStringLiteral("FILE"));
    command.parser.addOption(output);
    command.addRetriesOption();
    if (const Result<void> parsed = command.parse(arguments, 1, 1); !parsed)
        return command.fail(parsed.failure(), console);
    const Result<QHostAddress> converter = command.addressArgument(0);
    if (!converter)
        return command.fail(converter.failure(), console);

    return runOnConverter(
        console,
        [&](CommandLink &link) { return getFrom(link, command, output, *converter, console); },
        [&](const Failure &failure) { return failed(command, console, failure); });
}
