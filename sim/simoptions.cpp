#include "simoptions.h"

#include "kindnames.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

std::optional<Peer::Version> parseVersion(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 2)
        return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    const int major = parts.at(0).toInt(&majorOk, 10);
    const int minor = parts.at(1).toInt(&minorOk, 10);
    // Each number travels as one signed byte.
    if (!majorOk || !minorOk || major < -128 || major > 127 || minor < -128 || minor > 127)
        return std::nullopt;
    return Peer::Version{major, minor};
}

bool parseKinds(const QString &option, const QStringList &texts, QSet<quint8> *kinds,
                QString *error)
{
    for (const QString &text : texts) {
        const auto kind = kindFromText(text);
        if (!kind) {
            *error = QStringLiteral("--%1: unknown datagram kind \"%2\"").arg(option, text);
            return false;
        }
        kinds->insert(*kind);
    }
    return true;
}

// A port number from `lowest` to 65535.
std::optional<quint16> parsePort(const QString &text, uint lowest)
{
    bool ok = false;
    const uint number = text.toUInt(&ok, 10);
    if (!ok || number < lowest || number > 65535)
        return std::nullopt;
    return quint16(number);
}

QString defaultStateFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Quorvel/converter-sim-state.json");
}

} // namespace

ParsedOptions parseSimOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulates a Converter on the command link, for tests and demonstrations.\n"
                       "--drop and --duplicate take a datagram kind by name or number:\n  %1")
            .arg(kindNamesWithNumbers().join(QStringLiteral(",\n  "))));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption bind(QStringLiteral("bind"),
                                  QStringLiteral(
                                      "Loopback address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral(
                                      "UDP command port (default %1; 0 picks a free port).")
                                      .arg(Peer::ConverterCommandPort),
                                  QStringLiteral("port"),
                                  QString::number(Peer::ConverterCommandPort));
    const QCommandLineOption replyPort(
        QStringLiteral("reply-port"),
        QStringLiteral("UDP port that replies go to at the sender's address (default %1, the "
                       "assistant's command port; for tests).")
            .arg(Peer::AssistantCommandPort),
        QStringLiteral("port"), QString::number(Peer::AssistantCommandPort));
    const QCommandLineOption software(QStringLiteral("software-version"),
                                      QStringLiteral("Software version reported (default 2.3)."),
                                      QStringLiteral("major.minor"), QStringLiteral("2.3"));
    const QCommandLineOption factoryReset(
        QStringLiteral("factory-reset-version"),
        QStringLiteral("Factory-reset tool version reported by 2.3 and later 2.x (default 1.0)."),
        QStringLiteral("major.minor"), QStringLiteral("1.0"));
    const QCommandLineOption state(
        QStringLiteral("state"),
        QStringLiteral("State file holding the committed configuration (default %1).")
            .arg(defaultStateFile()),
        QStringLiteral("file"), defaultStateFile());
    const QCommandLineOption modbusPort(
        QStringLiteral("modbus-port"),
        QStringLiteral("Modbus TCP port (default %1; 0 serves no Modbus). It answers every unit "
                       "identifier (0 to 255) and serves function 3, Read Holding "
                       "Registers; any other function, writes included, gets "
                       "exception 1 (illegal function).")
            .arg(Peer::ModbusPort),
        QStringLiteral("port"), QString::number(Peer::ModbusPort));
    const QCommandLineOption registers(
        QStringLiteral("registers"),
        QStringLiteral("Register descriptor file whose values the Modbus port serves "
                       "(default: a drifting concentration, temperature and status)."),
        QStringLiteral("file"));
    const QCommandLineOption demoPace(QStringLiteral("demo-pace"), demoPaceHelp(),
                                      QStringLiteral("pace"), QStringLiteral("plant"));
    const QCommandLineOption files(QStringLiteral("files"),
                                   QStringLiteral("Directory that receives the two update files, "
                                                  "Converter_new and ConvFactRes_new "
                                                  "(default: the state file's directory)."),
                                   QStringLiteral("directory"));
    const QCommandLineOption drop(QStringLiteral("drop"),
                                  QStringLiteral(
                                      "Send no reply to requests of this kind (repeatable)."),
                                  QStringLiteral("kind"));
    const QCommandLineOption duplicate(QStringLiteral("duplicate"),
                                       QStringLiteral(
                                           "Send the reply to this kind twice (repeatable)."),
                                       QStringLiteral("kind"));
    const QCommandLineOption delay(QStringLiteral("delay"),
                                   QStringLiteral("Hold every reply back this long (default 0)."),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption wrongTag(QStringLiteral("wrong-tag"),
                                      QStringLiteral(
                                          "Answer Finish with a FinishAck carrying a wrong tag."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Do not log each datagram to stderr."));
    parser.addOptions({help, version, bind, port, replyPort, software, factoryReset, state, files,
                       modbusPort, registers, demoPace, drop, duplicate, delay, wrongTag, quiet});

    ParsedOptions parsed;
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    if (parser.isSet(help)) {
        parsed.helpShown = true;
        parsed.helpText = parser.helpText();
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.versionShown = true;
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty()) {
        parsed.error =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return parsed;
    }

    SimOptions &o = parsed.options;
    o.bindAddress = QHostAddress(parser.value(bind));
    // Tools of this project only ever talk on loopback.
    if (o.bindAddress.isNull() || !o.bindAddress.isLoopback()) {
        parsed.error =
            QStringLiteral("--bind needs a loopback address, not \"%1\"").arg(parser.value(bind));
        return parsed;
    }
    const auto commandPort = parsePort(parser.value(port), 0);
    if (!commandPort) {
        parsed.error = QStringLiteral("--port needs a number from 0 to 65535, not \"%1\"")
                           .arg(parser.value(port));
        return parsed;
    }
    o.commandPort = *commandPort;
    const auto replyPortNumber = parsePort(parser.value(replyPort), 1);
    if (!replyPortNumber) {
        parsed.error = QStringLiteral("--reply-port needs a number from 1 to 65535, not \"%1\"")
                           .arg(parser.value(replyPort));
        return parsed;
    }
    o.replyPort = *replyPortNumber;
    const auto softwareVersion = parseVersion(parser.value(software));
    const auto factoryResetVersion = parseVersion(parser.value(factoryReset));
    if (!softwareVersion || !factoryResetVersion) {
        parsed.error = QStringLiteral("--%1 needs two numbers from -128 to 127, like 2.3")
                           .arg(softwareVersion ? factoryReset.names().constFirst()
                                                : software.names().constFirst());
        return parsed;
    }
    o.software = *softwareVersion;
    o.factoryResetTool = *factoryResetVersion;
    o.stateFile = parser.value(state);
    if (o.stateFile.isEmpty()) {
        parsed.error = QStringLiteral("--state needs a file name");
        return parsed;
    }
    const auto modbusPortNumber = parsePort(parser.value(modbusPort), 0);
    if (!modbusPortNumber) {
        parsed.error = QStringLiteral("--modbus-port needs a number from 0 to 65535, not \"%1\"")
                           .arg(parser.value(modbusPort));
        return parsed;
    }
    o.modbusPort = *modbusPortNumber;
    o.registerFile = parser.value(registers);
    const auto pace = demoPaceNamed(parser.value(demoPace));
    if (!pace) {
        parsed.error = QStringLiteral("--demo-pace needs plant or fast, not \"%1\"")
                           .arg(parser.value(demoPace));
        return parsed;
    }
    o.demoPace = *pace;
    o.filesDirectory =
        parser.isSet(files) ? parser.value(files) : QFileInfo(o.stateFile).absolutePath();
    if (!parseKinds(QStringLiteral("drop"), parser.values(drop), &o.faults.dropReplyTo,
                    &parsed.error)
        || !parseKinds(QStringLiteral("duplicate"), parser.values(duplicate),
                       &o.faults.duplicateReplyTo, &parsed.error))
        return parsed;
    bool ok = false;
    o.faults.delayMs = parser.value(delay).toInt(&ok, 10);
    if (!ok || o.faults.delayMs < 0) {
        parsed.error = QStringLiteral("--delay needs a number of milliseconds, not \"%1\"")
                           .arg(parser.value(delay));
        return parsed;
    }
    o.faults.wrongFinishTag = parser.isSet(wrongTag);
    o.quiet = parser.isSet(quiet);
    return parsed;
}
