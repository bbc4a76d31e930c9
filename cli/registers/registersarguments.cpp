/*
 * Turns the parsed command line into one RegistersRun, or into the first failure met.
 * describeRegisters declares the arguments to the parser, and readRegistersRun later reads them
 * back through the same RegistersOptions. The helpers each check one group of options and write
 * what they accept into the run, which is handed out only when all of them succeed. Nothing here
 * talks to the Converter: with an automatic order, the run leaves with its byte position still to
 * be confirmed. misleadingAddresses stands apart and only words warnings about descriptors already
 * read.
 */
#include "registers/registersarguments.h"

#include "exitcode.h"
#include "registers/descriptorfileread.h"
#include "standardstream.h"

#include "plot/trendpicture.h"

namespace {

// In seconds, the lower bound that readPace hands to command.number for --every.
constexpr double ShortestInterval = 0.1;

// --order: a named order, or auto, the Converter's own, which is asked at
// the first read that brings values.
Result<void> chooseOrder(const QString &orderText, RegistersRun &run)
{
    // With auto, bytePosition keeps its initial value, and confirmOrder replaces it before a read
    // is decoded. A named order leaves autoOrder false, which makes confirmOrder accept each read
    // without asking.
    run.autoOrder = orderText == QLatin1String("auto");
    if (run.autoOrder)
        return {};
    const std::optional<BytePosition> named = bytePositionNamed(orderText);
    if (!named)
        return usageFailure(QStringLiteral("--order must be auto or one of %1, not \"%2\"")
                                .arg(bytePositionNames().join(QStringLiteral(", ")), orderText));
    run.bytePosition = *named;
    return {};
}
// What to do with a log file that exists already: keep it unless asked.
Result<ExistingLog> existingLogChoice(const CommandParser &command, const RegistersOptions &o)
{
    const bool appending = command.parser.isSet(o.append);
    const bool overwriting = command.parser.isSet(o.overwrite);
    if (!appending && !overwriting)
        return ExistingLog::Refuse;
    if (appending && overwriting)
        return usageFailure(QStringLiteral("--append and --overwrite exclude each other"));
    // Standard output has no earlier content to keep or replace, so "--csv - --append" is a usage
    // failure, just as --append without --csv is.
    if (!command.parser.isSet(o.csv) || namesStandardStream(command.parser.value(o.csv)))
        return usageFailure(QStringLiteral("--append and --overwrite say what to do with an "
                                           "existing --csv FILE"));
    // Exactly one of the two is set by now.
    return appending ? ExistingLog::Append : ExistingLog::Overwrite;
}
// --every and --count: how often and how many times to read.
Result<void> readPace(const CommandParser &command, const RegistersOptions &o, RegistersRun &run)
{
    // --every has to be handled before --count, since it sets count to -1, for no limit, and
    // --count then overrides that. "--every 5" reads until stopped, while "--every 5 --count 3"
    // ends with a count of 3. --count alone leaves everySeconds untouched.
    if (command.parser.isSet(o.every)) {
        const Result<double> seconds = command.number(o.every, ShortestInterval);
        if (!seconds)
            return seconds.failure();
        run.everySeconds = *seconds;
        run.count = -1;
    }
    if (command.parser.isSet(o.count)) {
        bool ok = false;
        run.count = command.parser.value(o.count).toLongLong(&ok, 10);
        // Both tests are needed: "abc" fails to parse, as does a number too large for 64 bits,
        // while "0" and "-1" parse well and are refused for their value.
        if (!ok || run.count < 1)
            return usageFailure(
                QStringLiteral("--count needs a whole number of at least 1, not \"%1\"")
                    .arg(command.parser.value(o.count)));
    }
    return {};
}
// --port and --unit: where on the Converter the registers are read.
Result<void> readEndpoint(const CommandParser &command, const RegistersOptions &o,
                          RegistersRun &run)
{
    const Result<int> portNumber = command.wholeNumber(o.port, 1, 65535);
    if (!portNumber)
        return portNumber.failure();
    const Result<int> unitNumber = command.wholeNumber(o.unit, 0, 255);
    if (!unitNumber)
        return unitNumber.failure();
    // The ranges checked above fit the narrower types, so neither cast can cut a value: 65535 is
    // the largest quint16 and 255 the largest quint8.
    run.port = quint16(*portNumber);
    run.unit = quint8(*unitNumber);
    return {};
}
// --csv with --append or --overwrite, --raw and --plot: what is kept of the
// reads besides the report.
Result<void> readLogChoices(const CommandParser &command, const RegistersOptions &o,
                            RegistersRun &run)
{
    const Result<ExistingLog> existingLog = existingLogChoice(command, o);
    if (!existingLog)
        return existingLog.failure();
    run.existingLog = *existingLog;
    if (command.parser.isSet(o.csv))
        run.csvFile = command.parser.value(o.csv);
    run.raw = command.parser.isSet(o.raw);
    if (!command.parser.isSet(o.plot))
        return {};
    const QString pictureFile = command.parser.value(o.plot);
    // Relies on csvFile having been set above. The picture is drawn from the log's file, so a log
    // on standard output will not do.
    if (!run.csvFile || namesStandardStream(*run.csvFile))
        return usageFailure(QStringLiteral("--plot draws the log: it needs --csv FILE"));
    if (!isTrendPictureName(pictureFile))
        return usageFailure(QStringLiteral("--plot %1: the picture's name must end in .png or .svg")
                                .arg(pictureFile));
    run.picture = std::make_unique<LogPictureRefresher>(*run.csvFile, pictureFile);
    return {};
}
// The options' checks in the order their failures are told.
Result<void> readOptions(const CommandParser &command, const RegistersOptions &o, RegistersRun &run)
{
    // The loop stops at the first failure, so a bad --every is told before a bad --port, and that
    // before a bad --plot. Another check with the same signature can join the list at the place
    // where its failure should be told.
    for (const auto &read : {readPace, readEndpoint, readLogChoices})
        if (const Result<void> checked = read(command, o, run); !checked)
            return checked;
    return {};
}
} // namespace

// The positional arguments are declared in the order readRegistersRun expects: the address at
// index 0, the descriptor file at index 1.
void describeRegisters(CommandParser &command, const RegistersOptions &o)
{
    command.addAddressArgument();
    command.parser.addPositionalArgument(QStringLiteral("DESCRIPTORS"),
                                         QStringLiteral("The register descriptor file."));
    command.parser.addOptions(
        {o.every, o.count, o.csv, o.append, o.overwrite, o.raw, o.order, o.plot, o.port, o.unit});
}

Result<RegistersRun> readRegistersRun(const CommandParser &command, const RegistersOptions &o)
{
    RegistersRun run;
    const Result<QHostAddress> converter = command.addressArgument(0);
    if (!converter)
        return converter.failure();
    run.converter = *converter;
    if (const Result<void> options = readOptions(command, o, run); !options)
        return options.failure();
    // The file is read only after the address and the other options have passed, so a mistyped
    // option is told without touching the disk.
    Result<QList<RegisterDescriptor>> descriptors = readDescriptorFile(command.positional().at(1));
    if (!descriptors)
        return descriptors.failure();
    run.descriptors = *descriptors;
    run.json = command.json();
    run.timeoutMs = command.timeoutMs();
    // Checked last: a misspelled --order is told only once the descriptor file has proved usable.
    // Without the option, its default value "auto" arrives here.
    if (const Result<void> order = chooseOrder(command.parser.value(o.order), run); !order)
        return order.failure();
    return run;
}

QStringList misleadingAddresses(const QString &fileName,
                                const QList<RegisterDescriptor> &descriptors)
{
    QStringList warnings;
    // Each entry takes two registers, so entry 3 is read from registers 6 and 7. An address of 6
    // passes there, while an address of 10 gives a warning that names 10, 6 and 7. The list stays
    // empty when all addresses match.
    for (int k = 0; k < descriptors.size(); ++k)
        if (descriptors.at(k).address != 2 * k)
            warnings << QStringLiteral("%1: \"%2\" has address %3 but is read from registers %4 "
                                       "and %5")
                            .arg(fileName, descriptors.at(k).source)
                            .arg(descriptors.at(k).address)
                            .arg(2 * k)
                            .arg(2 * k + 1);
    return warnings;
}
