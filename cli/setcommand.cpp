// quorvelctl set: checks a configuration file with the window's rules, shows
// what will change, writes and commits it, and reads it back to verify.
#include "addressargument.h"
#include "commandlinkclient.h"
#include "commands.h"
#include "exitcode.h"
#include "linkoperation.h"
#include "settingsdocument.h"
#include "settingsexchange.h"

#include "link/convertersettings.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Everything one run needs, filled in by runSet() before the link is opened and only read
// afterwards.
struct SetJob {
    QHostAddress converter;
    QString fileName;
    QJsonObject wanted;
    int timeoutMs = 1000;
    bool dryRun = false;
    bool verify = true;
    double waitSeconds = 60;
    // Stays empty unless the user names an address; runJob() then works out where to read back.
    std::optional<QHostAddress> readBackAt;
};

// What a script reads with --json.
struct SetReport {
    QStringList changes;
    QStringList differences;
    bool written = false;
    bool verified = false;

    // The exit code is passed in because it is known only once the job has ended. Steps that were
    // not reached keep their defaults: false flags and empty lists.
    QJsonObject json(int exitCode) const
    {
        return QJsonObject{{QStringLiteral("exitCode"), exitCode},
                           {QStringLiteral("changes"), QJsonArray::fromStringList(changes)},
                           {QStringLiteral("written"), written},
                           {QStringLiteral("verified"), verified},
                           {QStringLiteral("differences"),
                            QJsonArray::fromStringList(differences)}};
    }
};

// Reads the file as a JSON object. isObject() is false both for broken JSON and for valid JSON of
// another type, such as an array, so the parse error decides which message is printed.
std::optional<QJsonObject> readDocument(const QString &fileName, Console &console)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        console.err << QStringLiteral("quorvelctl set: %1: cannot read: %2\n")
                           .arg(fileName, file.errorString());
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        console.err << QStringLiteral("quorvelctl set: %1: not a configuration: %2\n")
                           .arg(fileName,
                                error.error != QJsonParseError::NoError
                                    ? QStringLiteral("%1 at byte %2")
                                          .arg(error.errorString())
                                          .arg(error.offset)
                                    : QStringLiteral("the document is not a JSON object"));
        return std::nullopt;
    }
    return document.object();
}

void printList(Console &console, const QString &title, const QStringList &lines)
{
    console.out << title << '\n';
    for (const QString &line : lines)
        console.out << QStringLiteral("  %1\n").arg(line);
    // The steps that follow can block for many seconds, so the list is pushed out before they
    // begin.
    console.out.flush();
}

// Asks again and again, once per timeout, until the Converter is back from
// its restart or the wait is over.
std::optional<QByteArray> waitForConverter(CommandLinkClient &link, const QHostAddress &address,
                                           const SetJob &job)
{
    // Fractions of a second count: a wait of 2.5 becomes 2500 ms.
    const QDeadlineTimer deadline(qint64(job.waitSeconds * 1000));
    // The condition is tested after the request, so the Converter is asked at least once, even
    // with a wait of 0.
    do {
        // The last step is cut to the time left: with a timeout of 1000 ms and a wait of 2.5 s,
        // unanswered requests last about 1000, 1000 and 500 ms. The lower bound of 1 keeps a step
        // from being zero once the deadline has passed.
        const int step =
            int(qMin<qint64>(job.timeoutMs, qMax<qint64>(deadline.remainingTime(), 1)));
        if (const auto stored = requestStoredSettings(link, address, step))
            return stored;
    } while (!deadline.hasExpired());
    return std::nullopt;
}

// Sends the settings and then finishes the operation, which commits them. The exit code tells how
// far it got: ExitNoAnswer means the first step was not acknowledged and nothing was committed,
// while ExitMayBeInstalled means the outcome is unknown.
int write(CommandLinkClient &link, const SetJob &job, const QByteArray &newSettings,
          Console &console)
{
    LinkOperation operation(link, job.converter, job.timeoutMs);
    // finish() must not run unless the settings were acknowledged; returning here is what makes
    // "nothing was committed" true.
    if (!operation.exchange(newSettings)) {
        console.err << QStringLiteral("quorvelctl set: no NewSettingsAck from %1 within %2 ms; "
                                      "nothing was committed\n")
                           .arg(job.converter.toString())
                           .arg(job.timeoutMs);
        return ExitNoAnswer;
    }
    switch (operation.finish()) {
    case FinishOutcome::Committed:
        console.out << QStringLiteral("Written and committed; the Converter restarts.\n");
        return ExitDone;
    case FinishOutcome::NoAnswer:
        console.err << QStringLiteral("quorvelctl set: no FinishAck from %1 within %2 ms; the "
                                      "configuration may be stored: read it back with get\n")
                           .arg(job.converter.toString())
                           .arg(job.timeoutMs);
        // Kept apart from ExitNoAnswer because the commit may have happened with only its
        // acknowledgement lost. A script should read the configuration back before it decides to
        // write again.
        return ExitMayBeInstalled;
    case FinishOutcome::WrongTag:
        console.err << QStringLiteral(
            "quorvelctl set: the Converter answered Finish without the finish tag\n");
        return ExitRefused;
    }
    // Reached only if finish() returns a value outside the three cases.
    return ExitRefused;
}

// Waits for the Converter at readBackAt and compares what it stores with the wanted document. When
// nobody answers, the report keeps verified as false and differences empty, so only the exit code
// separates that from a job that was never verified.
int verify(CommandLinkClient &link, const SetJob &job, const QHostAddress &readBackAt,
           Console &console, SetReport &report)
{
    console.out << QStringLiteral("Reading back at %1 (waiting up to %2 s)...\n")
                       .arg(readBackAt.toString())
                       .arg(job.waitSeconds);
    // Shows the notice before the wait, which can last the whole of waitSeconds.
    console.out.flush();
    const std::optional<QByteArray> stored = waitForConverter(link, readBackAt, job);
    if (!stored) {
        console.err
            << QStringLiteral(
                   "quorvelctl set: no Converter answered at %1 within %2 s; not verified\n")
                   .arg(readBackAt.toString())
                   .arg(job.waitSeconds);
        return ExitNoAnswer;
    }
    // The wanted document goes first, to fit the heading "written -> read back" below.
    const QStringList differences =
        settingsDifferences(job.wanted, storedSettingsDocument(*stored));
    report.differences = differences;
    report.verified = differences.isEmpty();
    if (differences.isEmpty()) {
        console.out << QStringLiteral("Verified: every field matches.\n");
        return ExitDone;
    }
    console.err << QStringLiteral("quorvelctl set: the read-back differs from what was written "
                                  "(field: written -> read back):\n");
    for (const QString &difference : differences)
        console.err << QStringLiteral("  %1\n").arg(difference);
    return ExitReadBackDiffers;
}

// Runs the job in a fixed order: read the Converter, check the file, list the changes, write, read
// back. Each step returns early on failure, so no settings are sent before the file has passed its
// check. The report is filled along the way and is usable whichever return is taken.
int runJob(const SetJob &job, Console &console, SetReport &report)
{
    CommandLinkClient link;
    if (!openLink(link, console))
        return ExitNoAnswer;
    // The read comes first because the check depends on the Converter's software version and the
    // change list needs its present settings.
    const std::optional<QByteArray> stored =
        readConverter(link, job.converter, job.timeoutMs, QStringLiteral("set"), console);
    if (!stored)
        return ExitNoAnswer;
    const QJsonObject current = storedSettingsDocument(*stored);
    QStringList problems;
    const std::optional<SettingsRequest> request =
        settingsRequest(job.wanted, decodeStoredSettings(*stored).software, &problems);
    if (!request) {
        console.err << QStringLiteral(
                           "quorvelctl set: %1 is not a valid configuration; nothing was sent:\n")
                           .arg(job.fileName);
        for (const QString &problem : problems)
            console.err << QStringLiteral("  %1: %2\n").arg(job.fileName, problem);
        return ExitBadInput;
    }
    // Here the current settings go first, so that each line reads old -> new.
    const QStringList changes = settingsDifferences(current, job.wanted);
    report.changes = changes;
    printList(console,
              changes.isEmpty() ? QStringLiteral("No field changes.")
                                : QStringLiteral("Changes (field: old -> new):"),
              changes);
    // A dry run has by now read the Converter and checked the file, so its exit code vouches for
    // both; the report holds the changes with written still false.
    if (job.dryRun)
        return ExitDone;
    const int written = write(link, job, request->newSettings, console);
    // True only for a confirmed commit. After ExitMayBeInstalled the flag stays false, and the
    // exit code carries the doubt.
    report.written = written == ExitDone;
    if (written != ExitDone || !job.verify)
        return written;
    QHostAddress readBackAt = job.converter;
    if (job.readBackAt)
        readBackAt = *job.readBackAt;
    else if (current.value(QStringLiteral("lan1Ip")).toString() != request->lan1Ip)
        readBackAt = converterAddress(request->lan1Ip).value_or(job.converter);
    return verify(link, job, readBackAt, console, report);
}

} // namespace

int runSet(const QStringList &arguments, Console &console)
{
    CommandParser command(
        QStringLiteral("set [options] ADDRESS FILE"),
        QStringLiteral(
            "Writes a configuration (a document made by quorvelctl get) to the Converter.\n"
            "Reads the Converter first, checks the file with the window's rules (every\n"
            "wrong field is named; nothing is sent), lists the changes, writes and commits,\n"
            "then reads the configuration back: at ADDRESS, at the new LAN1 address when\n"
            "the write changes it, or at --read-back-at.\n"
            "Exit codes: 0 written and verified, 1 no answer or a step timed out,\n"
            "2 invalid file (nothing sent), 3 refused, 4 the read-back differs."));
    command.addAddressArgument();
    command.parser.addPositionalArgument(QStringLiteral("FILE"),
                                         QStringLiteral("The configuration document."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Check and list the changes; write nothing."));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      QStringLiteral("Do not read the configuration back."));
    const QCommandLineOption wait(
        QStringLiteral("wait"),
        QStringLiteral("Wait up to S seconds for the restarted Converter (default 60)."),
        QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption readBackAt(QStringLiteral("read-back-at"),
                                        QStringLiteral(
                                            "Read the configuration back at this address."),
                                        QStringLiteral("ADDRESS"));
    command.parser.addOptions({dryRun, noVerify, wait, readBackAt});
    if (const auto stop = command.parse(arguments, 2, 2, console))
        return *stop;

    // Arguments and file are checked in full before runJob() opens the link, so these mistakes end
    // with ExitBadInput without any traffic. They also end before the JSON report is made.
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
    const std::optional<double> waitSeconds = command.number(wait, 0, console);
    if (!waitSeconds)
        return ExitBadInput;
    job.waitSeconds = *waitSeconds;
    job.fileName = command.positional().at(1);
    const std::optional<QJsonObject> wanted = readDocument(job.fileName, console);
    if (!wanted)
        return ExitBadInput;
    job.wanted = *wanted;
    job.timeoutMs = command.timeoutMs();
    job.dryRun = command.parser.isSet(dryRun);
    job.verify = !command.parser.isSet(noVerify);
    SetReport report;
    if (!command.json())
        return runJob(job, console, report);
    // For scripts, standard output holds the report alone.
    QString discarded;
    // runJob() prints its progress as usual, but into a string that is thrown away. Errors still
    // go to the real error stream, so a script that parses standard output does not lose them.
    QTextStream people(&discarded);
    Console quiet{people, console.err};
    const int exitCode = runJob(job, quiet, report);
    // Printed for failed jobs too, with the same exit code inside the report as the process
    // returns.
    console.out << QJsonDocument(report.json(exitCode)).toJson();
    return exitCode;
}
