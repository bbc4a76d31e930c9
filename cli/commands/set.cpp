// quorvelctl set: checks a configuration file with the window's rules, shows
// what will change, writes and commits it, and reads it back to verify.
#include "addressargument.h"
#include "commandlink/commandlinkclient.h"
#include "commandlink/linkoperation.h"
#include "commandlink/settingsexchange.h"
#include "commands/commands.h"
#include "exitcode.h"
#include "interruption.h"
#include "settings/settingsdocument.h"
#include "standardstream.h"

#include "link/convertersettings.h"
#include "link/settingsjson.h"
#include "link/softwareversion.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Longer than any Converter takes to restart; a larger wait is a typing slip.
constexpr double LongestWaitSeconds = 3600;

struct SetJob {
    QHostAddress converter;
    QString fileName;
    int timeoutMs = 1000;
    int retries = 2;
    bool dryRun = false;
    bool verify = true;
    bool force = false;
    bool allowUnlisted = false;
    double waitSeconds = 60;
    std::optional<QHostAddress> readBackAt;
};

template <typename T, typename ToJson> QJsonArray jsonArray(const QList<T> &items, ToJson toJson)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(toJson(item));
    return array;
}

QJsonObject faultJson(const FieldFault &fault, const char *textKey)
{
    return {{QStringLiteral("field"), fault.field.isEmpty() ? QJsonValue() : fault.field},
            {QLatin1String(textKey), fault.rule}};
}

// What a script reads with --json.
struct SetReport {
    QList<FieldFault> errors;
    QList<FieldFault> warnings;
    QStringList ignored;
    QList<FieldChange> changes;
    QList<FieldChange> differences;
    bool written = false;
    bool verified = false;

    QJsonObject json(int exitCode) const
    {
        const auto change = [](const FieldChange &c) { return c.json(); };
        return {{QStringLiteral("exitCode"), exitCode},
                {QStringLiteral("errors"),
                 jsonArray(errors, [](const FieldFault &f) { return faultJson(f, "rule"); })},
                {QStringLiteral("warnings"),
                 jsonArray(warnings, [](const FieldFault &f) { return faultJson(f, "warning"); })},
                {QStringLiteral("ignored"), QJsonArray::fromStringList(ignored)},
                {QStringLiteral("changes"), jsonArray(changes, change)},
                {QStringLiteral("written"), written},
                {QStringLiteral("verified"), verified},
                {QStringLiteral("differences"), jsonArray(differences, change)}};
    }
};

std::optional<QJsonObject> readDocument(const QString &fileName, SetReport &report)
{
    QString error;
    const std::optional<QByteArray> text = readWholeInput(fileName, &error);
    if (!text) {
        report.errors.append({QString(), QStringLiteral("cannot read: %1").arg(error)});
        return std::nullopt;
    }
    QStringList problems;
    const std::optional<QJsonObject> document = jsonObjectFromText(*text, &problems);
    for (const QString &problem : problems)
        report.errors.append(faultOfMessage(problem));
    return document;
}

void printErrors(Console &console, const SetJob &job, const QList<FieldFault> &errors)
{
    const QString file = inputName(job.fileName);
    console.err << QStringLiteral("quorvelctl set: %1 is not a valid configuration; nothing was "
                                  "sent:\n")
                       .arg(file);
    for (const FieldFault &fault : errors)
        console.err << (fault.field.isEmpty()
                            ? QStringLiteral("  %1: %2\n").arg(file, fault.rule)
                            : QStringLiteral("  %1: %2: %3\n").arg(file, fault.field, fault.rule));
}

void printPlan(Console &console, const SetJob &job, const SettingsPlan &plan,
               const QList<FieldChange> &changes)
{
    for (const FieldFault &warning : plan.warnings)
        console.err << QStringLiteral("quorvelctl set: warning: %1: %2: %3\n")
                           .arg(inputName(job.fileName), warning.field, warning.rule);
    if (!plan.ignored.isEmpty())
        console.out << QStringLiteral("Software %1 does not carry %2: neither written nor "
                                      "read back.\n")
                           .arg(Peer::versionText(plan.software),
                                plan.ignored.join(QStringLiteral(", ")));
    console.out << (changes.isEmpty() ? QStringLiteral("No field changes.\n")
                                      : QStringLiteral("Changes (field: old -> new):\n"));
    for (const FieldChange &change : changes)
        console.out << QStringLiteral("  %1\n").arg(change.text());
    console.out.flush();
}

// NewSettings, asked again while it gets no acknowledgement: the Converter
// keeps only the latest one it received, so a second copy of the same
// settings changes nothing. Finish is never sent twice.
bool sendNewSettings(LinkOperation &operation, const SetJob &job, const QByteArray &newSettings,
                     Console &console)
{
    for (int retry = 1;; ++retry) {
        if (operation.exchange(newSettings))
            return true;
        const QString silence = QStringLiteral("no NewSettingsAck from %1 within %2 ms")
                                    .arg(job.converter.toString())
                                    .arg(job.timeoutMs);
        if (retry > job.retries || interrupted()) {
            console.err
                << QStringLiteral("quorvelctl set: %1; nothing was committed\n").arg(silence);
            return false;
        }
        sayRetry(console, QStringLiteral("set"), silence, retry, job.retries);
    }
}

int write(CommandLinkClient &link, const SetJob &job, const QByteArray &newSettings,
          Console &console)
{
    LinkOperation operation(link, job.converter, job.timeoutMs);
    if (!sendNewSettings(operation, job, newSettings, console))
        return interrupted() ? reportInterruption(console.err, QStringLiteral("set"),
                                                  QStringLiteral("nothing was written"))
                             : int(ExitNoAnswer);
    if (interrupted())
        return reportInterruption(console.err, QStringLiteral("set"),
                                  QStringLiteral("sent, not committed: nothing was written"));
    switch (operation.finish()) {
    case FinishOutcome::Committed:
        console.out << QStringLiteral("Written and committed; the Converter restarts.\n");
        return ExitDone;
    case FinishOutcome::NoAnswer:
        console.err << QStringLiteral("quorvelctl set: no FinishAck from %1 within %2 ms; the "
                                      "configuration may or may not be stored (quorvelctl get "
                                      "tells which)\n")
                           .arg(job.converter.toString())
                           .arg(job.timeoutMs);
        return ExitMayBeInstalled;
    case FinishOutcome::WrongTag:
        console.err << QStringLiteral(
            "quorvelctl set: the Converter answered Finish without the finish tag\n");
        return ExitRefused;
    }
    return ExitRefused;
}

int verify(CommandLinkClient &link, const SetJob &job, const QHostAddress &readBackAt,
           const QJsonObject &written, Console &console, SetReport &report)
{
    console.out << QStringLiteral("Reading back at %1 (waiting up to %2 s)...\n")
                       .arg(readBackAt.toString())
                       .arg(job.waitSeconds);
    console.out.flush();
    const std::optional<QByteArray> stored =
        waitForStoredSettings(link, readBackAt, qint64(job.waitSeconds * 1000), job.timeoutMs);
    if (interrupted())
        return reportInterruption(console.err, QStringLiteral("set"),
                                  QStringLiteral("written and committed, not verified"));
    if (!stored) {
        console.err << QStringLiteral("quorvelctl set: committed, but no Converter answered at %1 "
                                      "within %2 s; not verified\n")
                           .arg(readBackAt.toString())
                           .arg(job.waitSeconds);
        return ExitCommittedUnchecked;
    }
    report.differences = settingsDifferences(written, carriedSettings(*stored));
    report.verified = report.differences.isEmpty();
    if (report.verified) {
        console.out << QStringLiteral("Verified: every field matches.\n");
        return ExitDone;
    }
    console.err << QStringLiteral("quorvelctl set: the read-back differs from what was written "
                                  "(field: written -> read back):\n");
    for (const FieldChange &difference : report.differences)
        console.err << QStringLiteral("  %1\n").arg(difference.text());
    return ExitReadBackDiffers;
}

QHostAddress readBackAddress(const SetJob &job, const QByteArray &stored, const QString &lan1Ip)
{
    if (job.readBackAt)
        return *job.readBackAt;
    if (decodeStoredSettings(stored).settings.lan1Ip == lan1Ip)
        return job.converter;
    return converterAddress(lan1Ip).value_or(job.converter);
}

int runJob(const SetJob &job, Console &console, SetReport &report)
{
    const std::optional<QJsonObject> document = readDocument(job.fileName, report);
    if (!document) {
        printErrors(console, job, report.errors);
        return ExitBadInput;
    }
    CommandLinkClient link;
    if (!openLink(link, console))
        return ExitNoAnswer;
    catchInterruption();
    const std::optional<QByteArray> stored =
        readConverter(link, job.converter, job.timeoutMs, QStringLiteral("set"), console,
                      job.retries);
    if (interrupted())
        return reportInterruption(console.err, QStringLiteral("set"),
                                  QStringLiteral("nothing was written"));
    if (!stored)
        return ExitNoAnswer;
    const std::optional<SettingsPlan> plan =
        planSettings(*document, {*stored, job.allowUnlisted}, &report.errors);
    if (!plan) {
        printErrors(console, job, report.errors);
        return ExitBadInput;
    }
    report.warnings = plan->warnings;
    report.ignored = plan->ignored;
    report.changes = settingsDifferences(carriedSettings(*stored), plan->written);
    printPlan(console, job, *plan, report.changes);
    if (job.dryRun)
        return ExitDone;
    // A write restarts the Converter and so interrupts its field bus: not
    // for nothing.
    if (report.changes.isEmpty() && !job.force) {
        console.out << QStringLiteral("Nothing written (--force writes all the same).\n");
        return ExitDone;
    }
    if (interrupted())
        return reportInterruption(console.err, QStringLiteral("set"),
                                  QStringLiteral("nothing was written"));
    const int written = write(link, job, plan->newSettings, console);
    report.written = written == ExitDone;
    if (written != ExitDone || !job.verify)
        return written;
    return verify(link, job, readBackAddress(job, *stored, plan->lan1Ip), plan->written, console,
                  report);
}

} // namespace

int runSet(const QStringList &arguments, Console &console)
{
    CommandParser command(
        QStringLiteral("set [options] ADDRESS FILE"),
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
            "5 Finish not answered (may be stored); 6 committed, read-back not answered."));
    command.addAddressArgument();
    command.parser.addPositionalArgument(QStringLiteral("FILE"),
                                         QStringLiteral("The configuration document, or -."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Check and list the changes; write nothing."));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      QStringLiteral("Do not read the configuration back."));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Write and restart even without changes."));
    const QCommandLineOption allowUnlisted(
        QStringLiteral("allow-unlisted"),
        QStringLiteral("Write values the window cannot choose (mode 9, ...)."));
    const QCommandLineOption wait(
        QStringLiteral("wait"),
        QStringLiteral("Wait up to S seconds for the restarted Converter (default 60)."),
        QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption readBackAt(QStringLiteral("read-back-at"),
                                        QStringLiteral(
                                            "Read the configuration back at this address."),
                                        QStringLiteral("ADDRESS"));
    command.parser.addOptions({dryRun, noVerify, force, allowUnlisted, wait, readBackAt});
    command.addRetriesOption();
    if (const auto stop = command.parse(arguments, 2, 2, console))
        return *stop;

    SetJob job;
    const std::optional<QHostAddress> converter = command.addressArgument(0, console);
    if (!converter)
        return ExitBadInput;
    job.converter = *converter;
    if (command.parser.isSet(readBackAt)) {
        job.readBackAt = command.addressOption(readBackAt, console);
        if (!job.readBackAt)
            return ExitBadInput;
    }
    const std::optional<double> waitSeconds = command.number(wait, 0, console, LongestWaitSeconds);
    if (!waitSeconds)
        return ExitBadInput;
    job.waitSeconds = *waitSeconds;
    job.fileName = command.positional().at(1);
    job.timeoutMs = command.timeoutMs();
    job.retries = command.retries();
    job.dryRun = command.parser.isSet(dryRun);
    job.verify = !command.parser.isSet(noVerify);
    job.force = command.parser.isSet(force);
    job.allowUnlisted = command.parser.isSet(allowUnlisted);
    SetReport report;
    if (!command.json())
        return runJob(job, console, report);
    // For scripts, standard output holds the report alone.
    QString discarded;
    QTextStream people(&discarded);
    Console quiet{people, console.err};
    const int exitCode = runJob(job, quiet, report);
    console.out << QJsonDocument(report.json(exitCode)).toJson();
    return exitCode;
}
