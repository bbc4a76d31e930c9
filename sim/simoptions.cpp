/*
 * Turns the argument list into a ParsedOptions and does nothing else: it prints nothing and does
 * not end the process, so the caller acts on the error, the help text or the version flag.
 * parseSimOptions() builds a SimCommandLine, lets parseArguments() settle syntax errors, help and
 * version, and then runs the read steps in a fixed order until one returns an error. The steps
 * share one SimOptions, and later steps use what earlier ones stored there, so their order
 * matters.
 */
#include "simoptions.h"

#include "kindnames.h"

#include "link/softwareversion.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

// Kinds ahead of an unknown one are already in the set when this returns false, so the set is of
// use only after success. A kind given twice, by name or by number, is held once.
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

// A port number from `lowest` to 65535; the usage error when it is none.
QString readPort(const QCommandLineParser &parser, const QCommandLineOption &option, uint lowest,
                 quint16 *port)
{
    bool ok = false;
    // Base 10 is fixed, so 0x10 is refused and 010 means ten. Reading into a uint first lets the
    // range check see 70000 as it is; a direct cast to quint16 would turn it into 4464.
    const uint number = parser.value(option).toUInt(&ok, 10);
    // The typed text is filled in last, so a %2 inside it is not taken for a place marker. The
    // port is left untouched on an error.
    if (!ok || number < lowest || number > 65535)
        return QStringLiteral("--%1 needs a number from %2 to 65535, not \"%3\"")
            .arg(option.names().constFirst())
            .arg(lowest)
            .arg(parser.value(option));
    *port = quint16(number);
    return QString();
}

QString dataFolder()
{
    // The generic location does not include an application's name, so the folder is added here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Quorvel");
}

QString defaultStateFile() { return dataFolder() + QStringLiteral("/converter-sim-state.json"); }

QString defaultStateDirectory() { return dataFolder() + QStringLiteral("/converter-sim-plant"); }

// Every option, declared once for the parser and for the steps that read them.
struct SimCommandLine {
    QCommandLineParser parser;
    // Help and version are plain options rather than the parser's built-in ones, so
    // parseArguments() decides what happens when they are given.
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit.")};
    const QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit.")};
    // With a default, value() returns that text when the option is absent while isSet() stays
    // false. The steps rely on both: value() feeds defaults through the same checks as typed text,
    // and isSet() tells whether the user gave the option.
    const QCommandLineOption bind{QStringLiteral("bind"),
                                  QStringLiteral(
                                      "Loopback address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1")};
    const QCommandLineOption port{QStringLiteral("port"),
                                  QStringLiteral(
                                      "UDP command port (default %1; 0 picks a free port).")
                                      .arg(Peer::ConverterCommandPort),
                                  QStringLiteral("port"),
                                  QString::number(Peer::ConverterCommandPort)};
    const QCommandLineOption replyPort{
        QStringLiteral("reply-port"),
        QStringLiteral("UDP port that replies go to at the sender's address (default %1, the "
                       "assistant's command port; for tests).")
            .arg(Peer::AssistantCommandPort),
        QStringLiteral("port"), QString::number(Peer::AssistantCommandPort)};
    const QCommandLineOption software{QStringLiteral("software-version"),
                                      QStringLiteral("Software version reported (default 2.3)."),
                                      QStringLiteral("major.minor"), QStringLiteral("2.3")};
    const QCommandLineOption factoryReset{
        QStringLiteral("factory-reset-version"),
        QStringLiteral("Factory-reset tool version reported by 2.3 and later 2.x (default 1.0)."),
        QStringLiteral("major.minor"), QStringLiteral("1.0")};
    // The default path is worked out when this object is built, and serves both the help text and
    // value().
    const QCommandLineOption state{
        QStringLiteral("state"),
        QStringLiteral("State file holding the committed configuration (default %1).")
            .arg(defaultStateFile()),
        QStringLiteral("file"), defaultStateFile()};
    const QCommandLineOption modbusPort{
        QStringLiteral("modbus-port"),
        QStringLiteral("Modbus TCP port (default %1; 0 serves no Modbus). It answers every unit "
                       "identifier (0 to 255) and serves function 3, Read Holding "
                       "Registers; any other function, writes included, gets "
                       "exception 1 (illegal function).")
            .arg(Peer::ModbusPort),
        QStringLiteral("port"), QString::number(Peer::ModbusPort)};
    // There is no default value here: an absent option reads as empty text, which
    // readFilesAndModbus() stores to mean that no file is used.
    const QCommandLineOption registers{
        QStringLiteral("registers"),
        QStringLiteral("Register descriptor file whose values the Modbus port serves "
                       "(default: a drifting concentration, temperature and status)."),
        QStringLiteral("file")};
    const QCommandLineOption movingRegisters{
        QStringLiteral("moving-registers"),
        QStringLiteral("With --registers: raise every value by up to 1, rising over each "
                       "minute and starting again, so that a float register changes at every "
                       "read.")};
    const QCommandLineOption demoPace{QStringLiteral("demo-pace"), demoPaceHelp(),
                                      QStringLiteral("pace"), QStringLiteral("plant")};
    // The default depends on --state, so it cannot be given here; readFilesAndModbus() works it
    // out once the state file is known.
    const QCommandLineOption files{QStringLiteral("files"),
                                   QStringLiteral("Directory that receives the two update files, "
                                                  "Converter_new and ConvFactRes_new "
                                                  "(default: the state file's directory)."),
                                   QStringLiteral("directory")};
    // Repeats are collected with values(). Options read with value() take the last one given, so
    // --port 5000 --port 6000 means 6000.
    const QCommandLineOption drop{QStringLiteral("drop"),
                                  QStringLiteral(
                                      "Send no reply to requests of this kind (repeatable)."),
                                  QStringLiteral("kind")};
    const QCommandLineOption duplicate{QStringLiteral("duplicate"),
                                       QStringLiteral(
                                           "Send the reply to this kind twice (repeatable)."),
                                       QStringLiteral("kind")};
    const QCommandLineOption delay{QStringLiteral("delay"),
                                   QStringLiteral("Hold every reply back this long (default 0)."),
                                   QStringLiteral("ms"), QStringLiteral("0")};
    const QCommandLineOption wrongTag{QStringLiteral("wrong-tag"),
                                      QStringLiteral(
                                          "Answer Finish with a FinishAck carrying a wrong tag.")};
    const QCommandLineOption quiet{QStringLiteral("quiet"),
                                   QStringLiteral("Do not log each datagram to stderr.")};
    const QCommandLineOption plant{
        QStringLiteral("plant"),
        QStringLiteral("Serve <count> Converters from one process, on consecutive loopback "
                       "addresses from this one (all within 127.0.0.0/8), each on the command "
                       "and Modbus ports with its own state file, word and byte order and "
                       "register values; in place of --bind, --state and --files. The other "
                       "options apply to every Converter."),
        QStringLiteral("first-address")};
    const QCommandLineOption stateDirectory{
        QStringLiteral("state-dir"),
        QStringLiteral("With --plant: directory of the state files, <address>.json, and of "
                       "each Converter's update files, <address>/ (default %1).")
            .arg(defaultStateDirectory()),
        QStringLiteral("directory"), defaultStateDirectory()};

    SimCommandLine()
    {
        parser.setApplicationDescription(
            QStringLiteral(
                "Simulates a Converter on the command link, for tests and demonstrations.\n"
                "--drop and --duplicate take a datagram kind by name or number:\n  %1")
                .arg(kindNamesWithNumbers().join(QStringLiteral(",\n  "))));
        // Declaring a member above is not enough: the parser refuses an option that is missing
        // from this list. The members are complete by now, since their initialisers run before the
        // constructor body.
        parser.addOptions({help,      version,         bind,     port,  replyPort,
                           software,  factoryReset,    state,    files, modbusPort,
                           registers, movingRegisters, demoPace, drop,  duplicate,
                           delay,     wrongTag,        quiet,    plant, stateDirectory});
        // This only describes the argument in the help. The parser accepts any number of
        // positional arguments, so parseArguments() and readPlant() do the counting.
        parser.addPositionalArgument(QStringLiteral("count"),
                                     QStringLiteral("With --plant: how many Converters."),
                                     QStringLiteral("[count]"));
    }
};

// False when there is nothing more to read: an error, the help or the version.
bool parseArguments(SimCommandLine &line, const QStringList &arguments, ParsedOptions &parsed)
{
    const QCommandLineParser &parser = line.parser;
    // parse() reports a failure through its result, where process() would print and exit. The
    // order of the branches sets what wins: an unknown option beats --help, --help beats
    // --version, and both come before any value is checked, so --help --port x still shows the
    // help.
    if (!line.parser.parse(arguments))
        parsed.error = parser.errorText();
    else if (parser.isSet(line.help)) {
        parsed.helpShown = true;
        // The text is taken now because the parser is gone once parseSimOptions() returns.
        parsed.helpText = parser.helpText();
    } else if (parser.isSet(line.version))
        parsed.versionShown = true;
    else if (!parser.isSet(line.plant) && !parser.positionalArguments().isEmpty())
        parsed.error =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
    else
        return true;
    // Reached with exactly one of error, helpShown and versionShown set.
    return false;
}

// Each step below reads a few options into `o` and returns the usage error,
// empty when there is none.

QString readCommandPorts(const SimCommandLine &line, SimOptions &o)
{
    const QCommandLineParser &parser = line.parser;
    // QHostAddress reads address literals and looks up no names, so "localhost" gives a null
    // address and is refused below, while ::1 passes.
    o.bindAddress = QHostAddress(parser.value(line.bind));
    // Tools of this project only ever talk on loopback.
    if (o.bindAddress.isNull() || !o.bindAddress.isLoopback())
        return QStringLiteral("--bind needs a loopback address, not \"%1\"")
            .arg(parser.value(line.bind));
    // 0 is allowed for the command port, where it asks for a free one, but not for the reply port,
    // which must be a real destination.
    QString error = readPort(parser, line.port, 0, &o.commandPort);
    if (error.isEmpty())
        error = readPort(parser, line.replyPort, 1, &o.replyPort);
    return error;
}

QString readVersions(const SimCommandLine &line, SimOptions &o)
{
    // Both texts are parsed before either result is stored, so a bad one leaves the two defaults
    // in place.
    const auto softwareVersion = Peer::versionFromText(line.parser.value(line.software));
    const auto factoryResetVersion = Peer::versionFromText(line.parser.value(line.factoryReset));
    // The message names one option: --factory-reset-version if the software version was good,
    // otherwise --software-version, also when both are bad.
    if (!softwareVersion || !factoryResetVersion)
        return QStringLiteral("--%1 needs two numbers from -128 to 127, like 2.3")
            .arg(softwareVersion ? line.factoryReset.names().constFirst()
                                 : line.software.names().constFirst());
    o.software = *softwareVersion;
    o.factoryResetTool = *factoryResetVersion;
    return QString();
}

QString readFilesAndModbus(const SimCommandLine &line, SimOptions &o)
{
    const QCommandLineParser &parser = line.parser;
    // The option has a default, so this is empty only when an empty name was given explicitly.
    o.stateFile = parser.value(line.state);
    if (o.stateFile.isEmpty())
        return QStringLiteral("--state needs a file name");
    // 0 passes the check and means that no Modbus is served.
    if (QString error = readPort(parser, line.modbusPort, 0, &o.modbusPort); !error.isEmpty())
        return error;
    // Moving values are made from those in the register file, so the flag without a file is
    // refused instead of being silently ignored.
    o.registerFile = parser.value(line.registers);
    if (parser.isSet(line.movingRegisters) && o.registerFile.isEmpty())
        return QStringLiteral("--moving-registers needs --registers");
    o.fileValues = parser.isSet(line.movingRegisters) ? FileValues::Moving : FileValues::Fixed;
    // An absent option yields its default text, which takes the same path as a typed name; a name
    // that is not known gives no value.
    const auto pace = demoPaceNamed(parser.value(line.demoPace));
    if (!pace)
        return QStringLiteral("--demo-pace needs plant or fast, not \"%1\"")
            .arg(parser.value(line.demoPace));
    o.demoPace = *pace;
    // This must come after the state file is read. With --state /tmp/a/s.json and no --files the
    // directory is /tmp/a; a relative state file counts from the current directory. A directory
    // given with --files is kept as typed.
    o.filesDirectory =
        parser.isSet(line.files) ? parser.value(line.files) : QFileInfo(o.stateFile).absolutePath();
    return QString();
}

QString readFaults(const SimCommandLine &line, FaultPlan &faults)
{
    const QCommandLineParser &parser = line.parser;
    QString error;
    // The || stops at the first bad kind, so `error` describes a --drop problem before a
    // --duplicate one is looked for.
    if (!parseKinds(QStringLiteral("drop"), parser.values(line.drop), &faults.dropReplyTo, &error)
        || !parseKinds(QStringLiteral("duplicate"), parser.values(line.duplicate),
                       &faults.duplicateReplyTo, &error))
        return error;
    bool ok = false;
    // The number is signed, so -5 parses and needs the check for negatives, while 1.5 or an empty
    // text fails to parse at all.
    faults.delayMs = parser.value(line.delay).toInt(&ok, 10);
    if (!ok || faults.delayMs < 0)
        return QStringLiteral("--delay needs a number of milliseconds, not \"%1\"")
            .arg(parser.value(line.delay));
    faults.wrongFinishTag = parser.isSet(line.wrongTag);
    return QString();
}

QString readPlant(const SimCommandLine &line, SimOptions &o)
{
    const QCommandLineParser &parser = line.parser;
    // Returning here leaves o.plant without a value, which marks a run with one Converter. A lone
    // --state-dir would have no effect, so it is refused.
    if (!parser.isSet(line.plant))
        return parser.isSet(line.stateDirectory) ? QStringLiteral("--state-dir needs --plant")
                                                 : QString();
    for (const QCommandLineOption *single : {&line.bind, &line.state, &line.files})
        if (parser.isSet(*single))
            return QStringLiteral("--%1 is for one Converter: --plant gives each its address, "
                                  "and its files in --state-dir")
                .arg(single->names().constFirst());
    // Needs readCommandPorts() to have run. The Converters share one port number and differ by
    // address, which a free port picked by the system could not promise.
    if (o.commandPort == 0)
        return QStringLiteral("--plant needs a fixed --port, not 0");
    const QStringList counts = parser.positionalArguments();
    if (counts.size() > 1)
        return QStringLiteral("unexpected argument \"%1\"").arg(counts.at(1));
    QString error;
    // value(0) gives empty text when the count is missing, where at(0) would be out of range. The
    // judgement is left to plantAddresses(), whose message, if there is one, becomes this step's
    // result.
    o.plant = plantAddresses(parser.value(line.plant), counts.value(0), &error);
    o.stateDirectory = parser.value(line.stateDirectory);
    return error;
}

} // namespace

ParsedOptions parseSimOptions(const QStringList &arguments)
{
    ParsedOptions parsed;
    SimCommandLine line;
    // On this path the options keep their defaults.
    if (!parseArguments(line, arguments, parsed))
        return parsed;
    // A reference, so the steps write straight into the result that is returned.
    SimOptions &o = parsed.options;
    // From here on the first error stops the remaining steps. The options then hold a mix of read
    // values and defaults, so a caller must look at `error` before using them.
    parsed.error = readCommandPorts(line, o);
    if (parsed.error.isEmpty())
        parsed.error = readVersions(line, o);
    if (parsed.error.isEmpty())
        parsed.error = readFilesAndModbus(line, o);
    if (parsed.error.isEmpty())
        parsed.error = readFaults(line, o.faults);
    // Last, because it checks the command port stored by the first step and overrides the choice
    // of a single Converter.
    if (parsed.error.isEmpty())
        parsed.error = readPlant(line, o);
    // A flag without a value cannot be wrong, so it is read outside the chain, even after an
    // error.
    o.quiet = line.parser.isSet(line.quiet);
    return parsed;
}
