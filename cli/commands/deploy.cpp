// quorvelctl deploy: one configuration for many Converters, with the values
// that differ per Converter in a table. Every row is checked before anything
// is sent to any Converter; then each is read, planned, written and read
// back as set does it, several at once.
#include "boundedinput.h"
#include "commands/commands.h"
#include "deploy/deploydetails.h"
#include "deploy/deployoperation.h"
#include "deploy/deploytargets.h"
#include "exitcode.h"
#include "interruption.h"
#include "plant/plantcommand.h"
#include "plant/plantreport.h"
#include "plant/planttargets.h"
#include "program.h"
#include "settings/configurationfile.h"
#include "standardstream.h"

#include "link/settingsdocument.h"
#include "link/settingsjson.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Turns the two files into one checked target per Converter, or nothing, with the reasons in
// `errors`. Sends nothing, so runDeploy() can refuse a bad table as a whole.
std::optional<QList<DeployTarget>> readTargets(const QString &templateFile,
                                               const QString &tableFile, QStringList *errors)
{
    const std::optional<QJsonObject> templateDocument =
        readConfigurationObject(templateFile, errors);
    const DeploySources sources{inputName(templateFile), inputName(tableFile)};
    const QString &tableName = sources.table;
    QString error;
    // Read even if the template was bad, so that one run names the errors of both files.
    const std::optional<QByteArray> table =
        readBoundedInput(tableFile, InputCap::TableMegabytes, &error);
    if (!table)
        errors->append(error);
    // From here on both are needed: the rows are checked against the template's fields.
    if (!templateDocument || !table)
        return std::nullopt;
    const std::optional<QList<DeployRow>> rows =
        readDeployTable(tableName, QString::fromUtf8(*table), *templateDocument, errors);
    if (!rows)
        return std::nullopt;
    // The last check before sending. It gets both input names along with the rows, and its errors
    // join the same list.
    return deployTargets(sources, *templateDocument, *rows, errors);
}

// Ends a deploy whose input is bad: each reason on the error stream, and with --json the same
// reasons as data. "converters" is there as an empty list, so a script can read that member in
// this case too.
int refuse(Console &console, const QStringList &errors, bool json)
{
    console.err << QStringLiteral("quorvelctl deploy: nothing was sent to any Converter:\n");
    for (const QString &error : errors)
        console.err << QStringLiteral("  %1\n").arg(error);
    if (json)
        console.out << QJsonDocument(QJsonObject{{QStringLiteral("exitCode"), ExitBadInput},
                                                 {QStringLiteral("errors"),
                                                  QJsonArray::fromStringList(errors)},
                                                 {QStringLiteral("converters"), QJsonArray()}})
                           .toJson();
    return ExitBadInput;
}

// Sends the checked targets to their Converters, several at once. Needs targets in which each
// address occurs once, as the targets are looked up by address.
int deployAll(const QList<DeployTarget> &targets, const DeployJob &job, int parallel, bool json,
              Console &console)
{
    // A table names each Converter on its own: one that does not answer is
    // a failure, never absent.
    TargetAddresses addresses;
    // runPlant() hands a worker only a channel, so the target is found again through the channel's
    // address. Filled completely before the run; the workers only read it, which QHash allows from
    // several threads.
    QHash<QString, DeployTarget> byAddress;
    for (const DeployTarget &target : targets) {
        addresses.addresses << target.address;
        // insert() replaces an entry with the same key: of two targets with one address only the
        // later would be found, for both.
        byAddress.insert(target.address.toString(), target);
    }
    const std::optional<QList<ConverterOutcome>> outcomes =
        runPlant(addresses, parallel, console,
                 [&](SharedCommandPort &port, ConverterChannel &channel, PlantProgress &shown) {
                     // value() gives the worker its own copy of the target. Both sides use
                     // toString(), so the spelling in the table does not matter.
                     return deployTo(port, channel, shown,
                                     byAddress.value(channel.converter().toString()), job);
                 });
    // No outcomes for the run as a whole: neither details nor a table, only the exit code.
    if (!outcomes)
        return ExitNoAnswer;
    // Text for people, ahead of the table. With --json it is left out, as it would stand in front
    // of the document and make the output unreadable as JSON.
    if (!json)
        printDeployDetails(console.out, *outcomes);
    // The empty list says that no address was left out: the table names each Converter singly, and
    // there are no ranges.
    return reportPlant(*outcomes, {}, json, console);
}

} // namespace

// Reads the options, then both files, and only then lets deployAll() open the way to the
// Converters. An error up to that point means that nothing was changed on any of them.
int runDeploy(const QStringList &arguments, Console &console)
{
    CommandParser command(
        commandUsage("deploy"),
        QStringLiteral(
            "Writes one configuration to many Converters. TEMPLATE is a document made by\n"
            "quorvelctl get; TABLE is CSV: a header \"address,FIELD,...\" naming the\n"
            "document fields that differ per Converter, then one row per Converter, at\n"
            "the address it answers now. Spaces around a field are left out; a number is\n"
            "plain decimal digits. Every row is checked with the window's rules, and\n"
            "against the others (no LAN1 address or PROFINET station name twice), before\n"
            "anything is sent; then each Converter is read, written and read back as set\n"
            "does it, several at once. A row with a field its Converter's software cannot\n"
            "store (stationName on 1.2) is not written there (exit 2). Progress goes to\n"
            "standard error; each Converter's changes and warnings and the table of\n"
            "outcomes to standard output. The exit code is the worst Converter's."));
    command.parser.addPositionalArgument(QStringLiteral("TEMPLATE"),
                                         QStringLiteral("The configuration document, or -."));
    command.parser.addPositionalArgument(QStringLiteral("TABLE"),
                                         QStringLiteral("The CSV table of Converters."));
    const WriteOptions writeOptions;
    writeOptions.describe(command);
    const QCommandLineOption allowDropped(
        QStringLiteral("allow-dropped-fields"),
        QStringLiteral("Write a row to a Converter whose software cannot store some of its "
                       "fields (stationName on 1.2), without them."));
    command.parser.addOption(allowDropped);
    const TargetOptions targetOptions;
    // Only this one of the target options is offered: the addresses come from TABLE, so there are
    // no TARGET arguments to describe.
    command.parser.addOption(targetOptions.parallel);
    command.addRetriesOption();
    if (const auto stop = command.parse(arguments, 2, 2, console))
        return *stop;

    const std::optional<WriteChoices> choices = writeOptions.read(command, console);
    const std::optional<int> parallel =
        choices ? targetOptions.readParallel(command, console) : std::nullopt;
    if (!parallel)
        return ExitBadInput;
    // Standard input can be read once.
    if (namesStandardStream(command.positional().at(0))
        && namesStandardStream(command.positional().at(1)))
        return usageError(console, command.commandName(),
                          QStringLiteral("TEMPLATE and TABLE cannot both be standard input"));
    // One job for all rows; what differs per Converter is in its DeployTarget.
    const DeployJob job{*choices, command.timeoutMs(), command.retries(),
                        command.parser.isSet(allowDropped)};
    QStringList errors;
    const std::optional<QList<DeployTarget>> targets =
        readTargets(command.positional().at(0), command.positional().at(1), &errors);
    // One bad row is enough to stop the whole deploy. With 40 rows and an error in the last, the
    // other 39 Converters are not written either.
    if (!targets)
        return refuse(console, errors, command.json());
    return deployAll(*targets, job, *parallel, command.json(), console);
}
