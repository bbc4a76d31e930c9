#include "registers/registersarguments.h"

#include "exitcode.h"
#include "registers/descriptorfileread.h"
#include "standardstream.h"

#include "plot/trendpicture.h"

namespace {

constexpr double ShortestInterval = 0.1;

std::optional<QList<RegisterDescriptor>> loadDescriptors(const QString &fileName, Console &console)
{
    QString error;
    const std::optional<QList<RegisterDescriptor>> descriptors =
        readDescriptorFile(fileName, &error);
    if (!descriptors)
        console.err << QStringLiteral("quorvelctl registers: %1\n").arg(error);
    return descriptors;
}
// Entry k is read from registers 2k and 2k+1 whatever its address says; an
// address that says otherwise is named once, so no one takes it for the
// register it was read from.
void warnOfMisleadingAddresses(const QString &fileName,
                               const QList<RegisterDescriptor> &descriptors, Console &console)
{
    for (int k = 0; k < descriptors.size(); ++k)
        if (descriptors.at(k).address != 2 * k)
            console.err << QStringLiteral("quorvelctl registers: %1: \"%2\" has address %3 but "
                                          "is read from registers %4 and %5\n")
                               .arg(fileName, descriptors.at(k).source)
                               .arg(descriptors.at(k).address)
                               .arg(2 * k)
                               .arg(2 * k + 1);
}
// --order: a named order, or auto, the Converter's own, which is asked at
// the first read that brings values. False after the usage error.
bool chooseOrder(const QString &orderText, RegistersRun &run, Console &console)
{
    run.autoOrder = orderText == QLatin1String("auto");
    if (run.autoOrder)
        return true;
    const std::optional<BytePosition> named = bytePositionNamed(orderText);
    if (!named) {
        usageError(console, QStringLiteral("registers"),
                   QStringLiteral("--order must be auto or one of %1, not \"%2\"")
                       .arg(bytePositionNames().join(QStringLiteral(", ")), orderText));
        return false;
    }
    run.bytePosition = *named;
    return true;
}
// What to do with a log file that exists already: keep it unless asked.
std::optional<ExistingLog> existingLogChoice(const CommandParser &command,
                                             const QCommandLineOption &csv,
                                             const QCommandLineOption &append,
                                             const QCommandLineOption &overwrite, Console &console)
{
    const bool appending = command.parser.isSet(append);
    const bool overwriting = command.parser.isSet(overwrite);
    if (!appending && !overwriting)
        return ExistingLog::Refuse;
    QString problem;
    if (appending && overwriting)
        problem = QStringLiteral("--append and --overwrite exclude each other");
    else if (!command.parser.isSet(csv) || namesStandardStream(command.parser.value(csv)))
        problem = QStringLiteral("--append and --overwrite say what to do with an existing "
                                 "--csv FILE");
    if (problem.isEmpty())
        return appending ? ExistingLog::Append : ExistingLog::Overwrite;
    usageError(console, QStringLiteral("registers"), problem);
    return std::nullopt;
}
// --every and --count: how often and how many times to read.
bool readPace(const CommandParser &command, const RegistersOptions &o, RegistersRun &run,
              Console &console)
{
    if (command.parser.isSet(o.every)) {
        const std::optional<double> seconds = command.number(o.every, ShortestInterval, console);
        if (!seconds)
            return false;
        run.everySeconds = *seconds;
        run.count = -1;
    }
    if (command.parser.isSet(o.count)) {
        bool ok = false;
        run.count = command.parser.value(o.count).toLongLong(&ok, 10);
        if (!ok || run.count < 1) {
            usageError(console, QStringLiteral("registers"),
                       QStringLiteral("--count needs a whole number of at least 1, not \"%1\"")
                           .arg(command.parser.value(o.count)));
            return false;
        }
    }
    return true;
}
// --port and --unit: where on the Converter the registers are read.
bool readEndpoint(const CommandParser &command, const RegistersOptions &o, RegistersRun &run,
                  Console &console)
{
    const std::optional<int> portNumber = command.wholeNumber(o.port, 1, 65535, console);
    const std::optional<int> unitNumber = command.wholeNumber(o.unit, 0, 255, console);
    if (!portNumber || !unitNumber)
        return false;
    run.port = quint16(*portNumber);
    run.unit = quint8(*unitNumber);
    return true;
}
// --csv with --append or --overwrite, --raw and --plot: what is kept of the
// reads besides the report.
bool readLogChoices(const CommandParser &command, const RegistersOptions &o, RegistersRun &run,
                    Console &console)
{
    const std::optional<ExistingLog> existingLog =
        existingLogChoice(command, o.csv, o.append, o.overwrite, console);
    if (!existingLog)
        return false;
    run.existingLog = *existingLog;
    if (command.parser.isSet(o.csv))
        run.csvFile = command.parser.value(o.csv);
    run.raw = command.parser.isSet(o.raw);
    if (!command.parser.isSet(o.plot))
        return true;
    const QString pictureFile = command.parser.value(o.plot);
    QString problem;
    if (!run.csvFile || namesStandardStream(*run.csvFile))
        problem = QStringLiteral("--plot draws the log: it needs --csv FILE");
    else if (!isTrendPictureName(pictureFile))
        problem = QStringLiteral("--plot %1: the picture's name must end in .png or .svg")
                      .arg(pictureFile);
    if (!problem.isEmpty()) {
        usageError(console, QStringLiteral("registers"), problem);
        return false;
    }
    run.picture = std::make_unique<LogPictureRefresher>(*run.csvFile, pictureFile);
    return true;
}
} // namespace

void describeRegisters(CommandParser &command, const RegistersOptions &o)
{
    command.addAddressArgument();
    command.parser.addPositionalArgument(QStringLiteral("DESCRIPTORS"),
                                         QStringLiteral("The register descriptor file."));
    command.parser.addOptions(
        {o.every, o.count, o.csv, o.append, o.overwrite, o.raw, o.order, o.plot, o.port, o.unit});
}

std::variant<RegistersRun, int> readRegistersRun(const CommandParser &command,
                                                 const RegistersOptions &o, Console &console)
{
    RegistersRun run;
    const std::optional<QHostAddress> converter = command.addressArgument(0, console);
    if (!converter)
        return ExitBadInput;
    run.converter = *converter;
    if (!readPace(command, o, run, console) || !readEndpoint(command, o, run, console)
        || !readLogChoices(command, o, run, console))
        return ExitBadInput;
    const QString descriptorFile = command.positional().at(1);
    const std::optional<QList<RegisterDescriptor>> descriptors =
        loadDescriptors(descriptorFile, console);
    if (!descriptors)
        return ExitBadInput;
    run.descriptors = *descriptors;
    warnOfMisleadingAddresses(descriptorFile, run.descriptors, console);
    run.json = command.json();
    run.timeoutMs = command.timeoutMs();
    if (!chooseOrder(command.parser.value(o.order), run, console))
        return ExitBadInput;
    return run;
}
