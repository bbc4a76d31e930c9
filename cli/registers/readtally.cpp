/*
 * Keeps a running tally of a run's reads and turns it into a report and an exit code. countRead
 * takes each read once, and summarizeReads follows after the last. Only successful reads leave a
 * response time, so the length of times plus failures equals reads.
 */
#include "registers/readtally.h"

#include "exitcode.h"
#include "registers/responsetimes.h"

#include <QJsonDocument>
#include <QJsonObject>

void countRead(const RegisterRead &read, ReadTally &tally)
{
    ++tally.reads;
    if (read.ok()) {
        // Needs a successful read to carry responseMs: dereferencing an empty optional is
        // undefined.
        tally.times.append(*read.responseMs);
        return;
    }
    ++tally.failures;
    // Once set it stays set. An exception reply that has a response time does not set it; a read
    // without any reply does.
    tally.anyUnanswered =
        tally.anyUnanswered || !read.responseMs || read.status == QLatin1String("order unknown");
}

int summarizeReads(const RegistersRun &run, const ReadTally &tally, QTextStream &report)
{
    const ResponseTimes summary = summarizeResponseTimes(tally.times);
    // No read succeeded: no response time to sum up.
    const auto time = [&tally](double milliseconds) {
        // A default QJsonValue is null, so the keys stay in the object without a made-up 0.
        return tally.times.isEmpty() ? QJsonValue() : QJsonValue(milliseconds);
    };
    if (run.json)
        report << QJsonDocument(QJsonObject{{QStringLiteral("reads"), tally.reads},
                                            {QStringLiteral("failures"), tally.failures},
                                            {QStringLiteral("minimumMs"), time(summary.minimum)},
                                            {QStringLiteral("medianMs"), time(summary.median)},
                                            {QStringLiteral("maximumMs"), time(summary.maximum)}})
                      .toJson(QJsonDocument::Compact)
               << '\n';
    else if (tally.times.isEmpty())
        report << QStringLiteral("%1 read(s), %2 failed; no response time: no read succeeded\n")
                      .arg(tally.reads)
                      .arg(tally.failures);
    else
        report << QStringLiteral(
                      "%1 read(s), %2 failed; response time min %3 ms, median %4 ms, max %5 ms\n")
                      .arg(tally.reads)
                      .arg(tally.failures)
                      .arg(summary.minimum, 0, 'f', 3)
                      .arg(summary.median, 0, 'f', 3)
                      .arg(summary.maximum, 0, 'f', 3);
    if (tally.failures == 0)
        return ExitDone;
    // One unanswered read outweighs the refusals: 3 exception replies and 1 read without a reply
    // end in ExitNoAnswer.
    return tally.anyUnanswered ? ExitNoAnswer : ExitRefused;
}
