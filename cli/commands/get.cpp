// quorvelctl get: the configuration stored in a Converter as a JSON document,
// every byte of the record kept, so that set writes back exactly what was read.
#include "commandlink/commandlinkclient.h"
#include "commandlink/settingsexchange.h"
#include "commands/commands.h"
#include "exitcode.h"
#include "interruption.h"
#include "jsonerrors.h"
#include "program.h"
#include "settings/assumedlayout.h"
#include "settings/settingsdocument.h"
#include "standardstream.h"
#include "wholefile.h"

#include "link/convertersettings.h"

#include <QJsonDocument>

namespace {

// How get ends without a document to give, the reason said on the error
// stream already: with --json, as data too.
int failed(const CommandParser &command, Console &console, int exitCode, const QString &reason)
{
    if (command.json())
        console.out << QJsonDocument(errorsReport(exitCode, {reason})).toJson();
    return exitCode;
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
    if (const auto stop = command.parse(arguments, 1, 1, console))
        return *stop;
    const std::optional<QHostAddress> converter = command.addressArgument(0, console);
    if (!converter)
        return ExitBadInput;

    CommandLinkClient link;
    QString error;
    if (!openLink(link, console, &error))
        return failed(command, console, ExitNoAnswer, error);
    catchInterruption();
    const std::optional<QByteArray> stored =
        readConverter(link, *converter, command.timeoutMs(), command.commandName(), console,
                      command.retries());
    if (interrupted()) {
        const QString state = QStringLiteral("nothing was written");
        return failed(command, console,
                      reportInterruption(console.err, command.commandName(), state),
                      QStringLiteral("interrupted; ") + state);
    }
    if (!stored)
        return failed(command, console, ExitNoAnswer, noAnswerAt(*converter, command.timeoutMs()));
    // The document is the configuration set reads: the warning stays out of it.
    if (const auto layout = assumedLayoutWarning(decodeStoredSettings(*stored).software))
        console.err << assumedLayoutLine(command.commandName(), converter->toString(), *layout);
    const QByteArray json =
        QJsonDocument(storedSettingsDocument(*stored)).toJson(QJsonDocument::Indented);
    if (!command.parser.isSet(output) || namesStandardStream(command.parser.value(output))) {
        console.out << QString::fromUtf8(json);
        return ExitDone;
    }
    const QString fileName = command.parser.value(output);
    if (writeWholeFile(fileName, json, &error))
        return ExitDone;
    const QString reason = QStringLiteral("%1: cannot write: %2").arg(fileName, error);
    console.err << QStringLiteral("quorvelctl get: %1\n").arg(reason);
    return failed(command, console, ExitRefused, reason);
}
