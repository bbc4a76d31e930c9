// quorvelctl get: the configuration stored in a Converter as a JSON document,
// every byte of the record kept, so that set writes back exactly what was read.
#include "addressargument.h"
#include "commandlinkclient.h"
#include "commands.h"
#include "exitcode.h"
#include "settingsdocument.h"
#include "settingsexchange.h"

#include <QJsonDocument>
#include <QSaveFile>

// The checks that need no Converter come first: arguments, then the address, then the socket.
// Output begins only once the whole reply has been turned into JSON, so a failed read leaves
// standard output empty and an existing FILE as it was.
int runGet(const QStringList &arguments, Console &console)
{
    CommandParser command(QStringLiteral("get [options] ADDRESS"),
                          QStringLiteral("Reads the configuration stored in the Converter and prints it as a JSON\n"
                                         "document (or writes it to FILE), ready for quorvelctl set.\n"
                                         "Exit code 0 when the Converter answered, 1 when it did not."));
    command.parser.addPositionalArgument(QStringLiteral("ADDRESS"), QStringLiteral("The Converter's LAN1 address."));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the document to FILE instead of standard output."),
                                    QStringLiteral("FILE"));
    command.parser.addOption(output);
    // Exactly one positional argument, which makes at(0) below valid. The output option has to be
    // added before this call to be recognised.
    if (const auto stop = command.parse(arguments, 1, 1, console))
        return *stop;
    const QString addressText = command.positional().at(0);
    const std::optional<QHostAddress> converter = converterAddress(addressText);
    if (!converter)
        return usageError(console, QStringLiteral("get"), notAnAddressMessage(QStringLiteral("ADDRESS"), addressText));

    CommandLinkClient link;
    QString error;
    // A socket that cannot be bound shares exit code 1 with a Converter that stays silent.
    if (!link.bind(&error)) {
        console.err << QStringLiteral("quorvelctl: %1\n").arg(error);
        return ExitNoAnswer;
    }
    const std::optional<QByteArray> stored = requestStoredSettings(link, *converter, command.timeoutMs());
    if (!stored) {
        console.err << QStringLiteral("quorvelctl get: no Converter answered at %1 within %2 ms\n")
                           .arg(converter->toString())
                           .arg(command.timeoutMs());
        return ExitNoAnswer;
    }
    const QByteArray json = QJsonDocument(storedSettingsDocument(*stored)).toJson(QJsonDocument::Indented);
    if (!command.parser.isSet(output)) {
        // toJson() yields UTF-8, so it is decoded as such before the stream encodes it again.
        console.out << QString::fromUtf8(json);
        return ExitDone;
    }
    // Written whole or not at all: a backup cut in half is worse than none.
    QSaveFile file(command.parser.value(output));
    // QSaveFile writes to a temporary file, and commit() puts it in place of FILE. The condition
    // stops at the first step that fails, a short write included, and without commit() the old
    // FILE stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        console.err << QStringLiteral("quorvelctl get: %1: cannot write: %2\n").arg(file.fileName(), file.errorString());
        return ExitRefused;
    }
    return ExitDone;
}
