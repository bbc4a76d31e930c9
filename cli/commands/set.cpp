// quorvelctl set: checks a configuration file with the window's rules, shows
// what will change, writes and commits it, and reads it back to verify.
#include "addressargument.h"
#include "boundedinput.h"
#include "commands/commands.h"
#include "consolelink.h"
#include "consolestepreport.h"
#include "converterrun.h"
#include "exitcode.h"
#include "interruption.h"
#include "program.h"
#include "settings/assumedlayout.h"
#include "settings/backuporigin.h"
#include "settings/writeoptions.h"
#include "standardstream.h"

#include "link/convertersettings.h"
#include "link/settingsdocument.h"
#include "link/settingsjson.h"
#include "link/softwareversion.h"
#include "linkclient/settingsexchange.h"
#include "linkclient/settingswrite.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The checked arguments of one run, complete before the link is opened and passed on as const from
// there.
struct SetJob {
    QHostAddress converter;
    QString fileName;
    int timeoutMs = 1000;
    int retries = 2;
    WriteChoices choices;
    // Empty unless --read-back-at was given; writeDocument then works the address out from the
    // stored and the new settings.
    std::optional<QHostAddress> readBackAt;
};

// What a script reads with --json.
struct SetReport {
    // An entry with an empty field name concerns the run as a whole, such as an unreadable file, a
    // silent Converter or a failed step.
    QList<FieldFault> errors;
    QList<FieldFault> warnings;
    QStringList ignored;
    QList<FieldChange> changes;
    QList<FieldChange> differences;
    // Set only when the write step ends with ExitDone. An unconfirmed Finish leaves it false
    // although the settings may be stored, so a script has to look at exitCode as well.
    bool written = false;
    bool verified = false;

    // All keys are present whatever the outcome, with empty lists and false where the run did not
    // get that far. The text of a fault goes under "rule" for an error and under "warning" for a
    // warning.
    QJsonObject json(int exitCode) const
    {
        return {{QStringLiteral("exitCode"), exitCode},
                {QStringLiteral("errors"), faultsJson(errors, "rule")},
                {QStringLiteral("warnings"), faultsJson(warnings, "warning")},
                {QStringLiteral("ignored"), QJsonArray::fromStringList(ignored)},
                {QStringLiteral("changes"), changesJson(changes)},
                {QStringLiteral("written"), written},
                {QStringLiteral("verified"), verified},
                {QStringLiteral("differences"), changesJson(differences)}};
    }
};

void printErrors(Console &console, const SetJob &job, const QList<FieldFault> &errors)
{
    const QString file = inputName(job.fileName);
    console.err << QStringLiteral("quorvelctl set: %1 is not a valid configuration; nothing was "
                                  "sent:\n")
                       .arg(file);
    // A fault of the document as a whole has no field and prints as "file: rule"; one of a field
    // prints as "file: field: rule".
    for (const FieldFault &fault : errors)
        console.err << (fault.field.isEmpty()
                            ? QStringLiteral("  %1: %2\n").arg(file, fault.rule)
                            : QStringLiteral("  %1: %2: %3\n").arg(file, fault.field, fault.rule));
}

// The document, or nothing once the reasons are printed: a file that cannot
// be read is named as such, not as an invalid configuration.
std::optional<QJsonObject> readDocument(const SetJob &job, Console &console, SetReport &report)
{
    const Result<QByteArray> text =
        readBoundedInput(job.fileName, InputCap::ConfigurationMegabytes);
    if (!text) {
        // The bare reason goes into the report, while the console line adds that nothing was sent.
        // The exit code is ExitBadInput whatever code the failure itself carries.
        const QString &why = text.failure().message;
        report.errors.append({QString(), why});
        sayFailure(console, QStringLiteral("set"),
                   {ExitBadInput, why + QStringLiteral("; nothing was sent")});
        return std::nullopt;
    }
    // The parser gives plain messages; faultOfMessage turns them into faults, so that the report
    // and the printed list hold the same entries.
    QStringList problems;
    const std::optional<QJsonObject> document = jsonObjectFromText(*text, &problems);
    for (const QString &problem : problems)
        report.errors.append(faultOfMessage(problem));
    if (!document)
        printErrors(console, job, report.errors);
    return document;
}

// Warnings go to the error stream and the plan to standard output. The warnings are a parameter of
// their own because writeDocument may add one to those of the plan.
void printPlan(Console &console, const SetJob &job, const SettingsPlan &plan,
               const QList<FieldFault> &fileWarnings)
{
    for (const FieldFault &warning : fileWarnings)
        console.err << QStringLiteral("quorvelctl set: warning: %1: %2: %3\n")
                           .arg(inputName(job.fileName), warning.field, warning.rule);
    if (!plan.ignored.isEmpty())
        console.out << QStringLiteral("Software %1 does not carry %2: neither written nor "
                                      "read back.\n")
                           .arg(Peer::versionText(plan.software),
                                plan.ignored.join(QStringLiteral(", ")));
    console.out << (plan.changes.isEmpty() ? QStringLiteral("No field changes.\n")
                                           : QStringLiteral("Changes (field: old -> new):\n"));
    for (const FieldChange &change : plan.changes)
        console.out << QStringLiteral("  %1\n").arg(change.text());
    // The write and the read-back follow and can take a while; without the flush the plan could
    // stay in the buffer until they are over.
    console.out.flush();
}

// A step's outcome in set's words: `done` on standard output, a failure on
// the error stream and in the report's errors, an interruption with the
// state it leaves.
int reportStep(Console &console, const StepOutcome &outcome, const QString &done, SetReport &report)
{
    // The message ends in a colon when the read-back differs, because verify lists the differing
    // fields right below it. Other messages stand alone on their line.
    if (!outcome.message.isEmpty()) {
        report.errors.append({QString(), outcome.message});
        console.err << QStringLiteral("quorvelctl set: %1").arg(outcome.message)
                    << (outcome.exitCode == ExitReadBackDiffers ? ":\n" : "\n");
    }
    // Comes after the message, so an interrupted step that has one gets both lines. The state
    // tells the user how far the step had come.
    if (outcome.exitCode == ExitInterrupted)
        return reportInterruption(console.err, QStringLiteral("set"), outcome.interruptedState);
    if (outcome.exitCode == ExitDone)
        console.out << done;
    return outcome.exitCode;
}

// Compares what the Converter holds after its restart with `written`, the part of the document
// that the plan says was written, so fields the software does not carry cannot count as
// differences.
int verify(CommandLink &link, const SetJob &job, const QHostAddress &readBackAt,
           const QJsonObject &written, Console &console, SetReport &report)
{
    ConsoleStepReport steps(console, QStringLiteral("set"));
    const ReadBack read =
        readBack(link, readBackAt, job.choices.waitSeconds, job.timeoutMs, written, steps);
    // Stored before reportStep prints, as the report needs the differences even when standard
    // output is discarded. `verified` is true only for a read-back that ended with ExitDone.
    report.differences = read.differences;
    report.verified = read.outcome.exitCode == ExitDone;
    const int exitCode = reportStep(console, read.outcome,
                                    QStringLiteral("Verified: every field matches.\n"), report);
    for (const FieldChange &difference : report.differences)
        console.err << QStringLiteral("  %1\n").arg(difference.text());
    return exitCode;
}

// Reads the Converter, plans the write of `document` and, unless there is
// nothing to write, writes and verifies it.
int writeDocument(CommandLink &link, const SetJob &job, const QJsonObject &document,
                  Console &console, SetReport &report)
{
    // The stored settings are needed three times below: to plan the changes, to judge values
    // outside the window's choices, and to find the address after the write.
    const std::optional<QByteArray> stored =
        readConverter(link, job.converter, job.timeoutMs, QStringLiteral("set"), console,
                      job.retries);
    // Asked before `stored` is looked at, so that a Ctrl-C during the read ends as an interruption
    // even when no reply came, and not as a silent Converter.
    if (const Result<void> going = notInterrupted(); !going)
        return sayFailure(console, QStringLiteral("set"), going.failure());
    // readConverter has already told the console; only the report still lacks the reason.
    if (!stored) {
        report.errors.append({QString(), noAnswerAt(job.converter, job.timeoutMs)});
        return ExitNoAnswer;
    }
    // The faults go straight into the report's errors, from where printErrors takes them when
    // there is no plan.
    const std::optional<SettingsPlan> plan =
        planSettings(document, {*stored, job.choices.allowUnlisted}, &report.errors);
    if (!plan) {
        printErrors(console, job, report.errors);
        return ExitBadInput;
    }
    // This warning concerns the software of the Converter and not the file. It is printed here in
    // its own form and kept out of `fileWarnings`, which printPlan shows with the file's name in
    // front.
    if (const auto layout = assumedLayoutWarning(plan->software)) {
        console.err << assumedLayoutLine(QStringLiteral("set"), job.converter.toString(), *layout);
        report.warnings << *layout;
    }
    // A copy, since the plan is const and the warning about a shared LAN1 address may have to be
    // added.
    QList<FieldFault> fileWarnings = plan->warnings;
    if (const auto shared = sharedLan1Warning(document, job.converter))
        fileWarnings << *shared;
    report.warnings << fileWarnings;
    report.ignored = plan->ignored;
    report.changes = plan->changes;
    printPlan(console, job, *plan, fileWarnings);
    // The report is filled and the plan printed by now, so a dry run shows the same as a real one
    // up to this point. It still needs an answering Converter, because the changes are measured
    // against its settings.
    if (job.choices.dryRun)
        return ExitDone;
    // A write restarts the Converter and so interrupts its field bus: not
    // for nothing.
    if (report.changes.isEmpty() && !job.choices.force) {
        console.out << QStringLiteral("Nothing written (--force writes all the same).\n");
        return ExitDone;
    }
    // The last point where "nothing was written" is still true. From here on an interruption is
    // told by reportStep, with the state it leaves.
    if (const Result<void> going = notInterrupted(); !going)
        return sayFailure(console, QStringLiteral("set"), going.failure());
    ConsoleStepReport steps(console, QStringLiteral("set"));
    const int written =
        reportStep(console,
                   writeSettings({link, job.converter, job.timeoutMs, job.retries},
                                 plan->newSettings, steps),
                   QStringLiteral("Written and committed; the Converter restarts.\n"), report);
    // Set before the early return below, so that --json tells the write apart from a verification
    // that was skipped or failed.
    report.written = written == ExitDone;
    if (written != ExitDone || !job.choices.verify)
        return written;
    // An address from --read-back-at wins. Otherwise a write that changes LAN1 moves the
    // Converter, and asking at the old address would end in silence.
    const QHostAddress readBackAt =
        job.readBackAt.value_or(addressAfterWrite(job.converter, *stored, plan->lan1Ip));
    return verify(link, job, readBackAt, plan->written, console, report);
}

// Reads the file before the link is opened, so an unusable document ends the run without any
// traffic.
int runJob(const SetJob &job, Console &console, SetReport &report)
{
    const std::optional<QJsonObject> document = readDocument(job, console, report);
    if (!document)
        return ExitBadInput;
    // The last function runs when the link cannot be opened. The console has been told by then; it
    // adds the reason to the report, so that --json shows it too.
    return runOnConverter(
        console,
        [&](CommandLink &link) { return writeDocument(link, job, *document, console, report); },
        [&](const Failure &failure) {
            report.errors.append({QString(), failure.message});
            return failure.exitCode;
        });
}

} // namespace

int runSet(const QStringList &arguments, Console &console)
{
    CommandParser command(
        commandUsage("set"),
        QStringLiteral(
            "Writes a configuration (a document made by quorvelctl get; - reads standard\n"
            "input) to the Converter. Reads the Converter first, checks the file with the\n"
            "window's rules (every wrong field is named; nothing is sent), lists the\n"
            "changes, writes and commits, then reads the configuration back: at ADDRESS,\n"
            "at the new LAN1 address when the write changes it, or at --read-back-at.\n"
            "Without changes nothing is written. A value the window cannot choose (mode 9,\n"
            "baud rate 12345) is written only when the Converter holds it already.\n"
            "Exit codes: 0 written and verified, or nothing to write; 1 no answer, nothing\n"
            "written; 2 invalid file (nothing sent); 3 refused; 4 the read-back differs;\n"
            "5 Finish not confirmed (may be stored); 6 committed, read-back not answered."));
    command.addAddressArgument();
    command.parser.addPositionalArgument(QStringLiteral("FILE"),
                                         QStringLiteral("The configuration document, or -."));
    // One object both describes the options and reads them back after parsing, so it has to live
    // across the call to parse.
    const WriteOptions writeOptions;
    writeOptions.describe(command);
    const QCommandLineOption readBackAt(QStringLiteral("read-back-at"),
                                        QStringLiteral(
                                            "Read the configuration back at this address."),
                                        QStringLiteral("ADDRESS"));
    command.parser.addOption(readBackAt);
    command.addRetriesOption();
    // Exactly two arguments, ADDRESS and FILE; the fixed positions 0 and 1 used below rely on it.
    if (const Result<void> parsed = command.parse(arguments, 2, 2); !parsed)
        return command.fail(parsed.failure(), console);

    SetJob job;
    const Result<QHostAddress> converter = command.addressArgument(0);
    if (!converter)
        return command.fail(converter.failure(), console);
    job.converter = *converter;
    if (command.parser.isSet(readBackAt)) {
        const Result<QHostAddress> readBackAddress = command.addressOption(readBackAt);
        if (!readBackAddress)
            return command.fail(readBackAddress.failure(), console);
        job.readBackAt = *readBackAddress;
    }
    const Result<WriteChoices> choices = writeOptions.read(command);
    if (!choices)
        return command.fail(choices.failure(), console);
    job.choices = *choices;
    job.fileName = command.positional().at(1);
    job.timeoutMs = command.timeoutMs();
    job.retries = command.retries();
    // Faults in the arguments have returned by now, so they appear on the error stream and not in
    // a report. From here on --json prints a report whatever the outcome.
    SetReport report;
    if (!command.json())
        return runJob(job, console, report);
    // For scripts, standard output holds the report alone.
    QString discarded;
    // The stream writes into `discarded`, which therefore has to be declared first and outlive it.
    // Only standard output is replaced: errors, warnings and retries still reach the real error
    // stream.
    QTextStream people(&discarded);
    Console quiet{people, console.err};
    const int exitCode = runJob(job, quiet, report);
    console.out << QJsonDocument(report.json(exitCode)).toJson();
    return exitCode;
}
