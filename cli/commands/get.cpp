// quorvelctl get: the configuration stored in a Converter as a JSON document,
// every byte of the record kept, so that set writes back exactly what was read.
#include "commandlink/commandlinkclient.h"
#include "commandlink/settingsexchange.h"
#include "commands/commands.h"
#include "exitcode.h"
#include "interruption.h"
#include "settings/settingsdocument.h"
#include "standardstream.h"
#include "wholefile.h"

#include <QJsonDocument>

// Reads the record stored in one Converter and prints it as an indented JSON document or writes it
// to a file. The arguments are checked before the link is opened, and the whole document is built
// in memory before anything is output, so a failed read leaves an existing FILE as it was.
int runGet(const QStringList &arguments, Console &console)
{
    CommandParser command(
        QStringLiteral("get [options] ADDRESS"),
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
    if (!openLink(link, console))
        return ExitNoAnswer;
    // Set up before the read, so that a Ctrl-C while waiting or retrying is seen by interrupted()
    // below.
    catchInterruption();
    const std::optional<QByteArray> stored =
        readConverter(link, *converter, command.timeoutMs(), command.commandName(), console,
                      command.retries());
    // Asked before the result is looked at: an interrupted read may have no record and would
    // otherwise end as a missing answer. A record that did arrive is dropped as well.
    if (interrupted())
        return reportInterruption(console.err, command.commandName(),
                                  QStringLiteral("nothing was written"));
    if (!stored)
        return ExitNoAnswer;
    const QByteArray json =
        QJsonDocument(storedSettingsDocument(*stored)).toJson(QJsonDocument::Indented);
    // "-o -" takes the same path as no -o at all, so a dash never becomes a file name.
    if (!command.parser.isSet(output) || namesStandardStream(command.parser.value(output))) {
        console.out << QString::fromUtf8(json);
        return ExitDone;
    }
    const QString fileName = command.parser.value(output);
    QString error;
    if (!writeWholeFile(fileName, json, &error)) {
        console.err
            << QStringLiteral("quorvelctl get: %1: cannot write: %2\n").arg(fileName, error);
        return ExitRefused;
    }
    return ExitDone;
}
