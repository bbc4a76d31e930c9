// quorvelctl registers: reads the registers of a descriptor file once or
// repeatedly, as a table, JSON lines or a CSV log, and sums up at the end.
#include "commands.h"
#include "descriptorread.h"
#include "exitcode.h"
#include "interruption.h"
#include "registerlogwriter.h"
#include "responsetimes.h"
#include "settingsexchange.h"
#include "wordorder.h"

#include "plot/logpicturerefresher.h"
#include "plot/trendpicture.h"

#include "link/convertersettings.h"
#include "modbus/descriptorfile.h"
#include "modbus/descriptorparser.h"
#include "modbus/registerframe.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace {

// The lower limit, in seconds, that the value of --every is checked against.
constexpr double ShortestInterval = 0.1;

// What one run needs once the options are checked. The defaults describe a single read; a negative
// count means no limit.
struct RegistersRun {
    QHostAddress converter;
    QList<RegisterDescriptor> descriptors;
    BytePosition order{};
    double everySeconds = 0;
    qint64 count = 1;
    bool json = false;
    int timeoutMs = 1000;
};

// A returned list holds at least one descriptor, so the read loop has something to ask for. The
// two failures get separate messages: a file that cannot be read, and one that holds no register
// entry.
std::optional<QList<RegisterDescriptor>> loadDescriptors(const QString &fileName, Console &console)
{
    if (!QFileInfo(fileName).isReadable()) {
        console.err << QStringLiteral("quorvelctl registers: %1: cannot read the descriptor file\n")
                           .arg(fileName);
        return std::nullopt;
    }
    const QList<RegisterDescriptor> descriptors =
        parseRegisterDescriptors(readDescriptorFileText(fileName));
    if (descriptors.isEmpty()) {
        console.err << QStringLiteral(
                           "quorvelctl registers: %1: no register entry (\"register\": { ... }) "
                           "in the descriptor file\n")
                           .arg(fileName);
        return std::nullopt;
    }
    return descriptors;
}

void printTable(Console &console, const RegistersRun &run, const RegisterRead &read)
{
    // The three texts are filled in by one arg call, so a percent sign inside the status is not
    // taken for a placeholder. A time of 12.3456 prints as "12.346 ms", and without a reply the
    // column stays empty.
    console.out << QStringLiteral("%1  %2  %3\n")
                       .arg(read.started.toString(Qt::ISODateWithMs), read.status,
                            read.responseMs
                                ? QStringLiteral("%1 ms").arg(*read.responseMs, 0, 'f', 3)
                                : QString());
    for (int k = 0; k < run.descriptors.size(); ++k) {
        const RegisterDescriptor &d = run.descriptors.at(k);
        const std::optional<quint32> bits = read.bits(k, run.order);
        // The address is right-aligned to 7 characters and the name left-aligned to 24; longer
        // ones are not cut but push the value to the right. A value that was not read shows as
        // "-".
        console.out << QStringLiteral("  %1 %2 %3\n")
                           .arg(d.address, 7)
                           .arg(d.source, -24)
                           .arg(bits ? formatRegisterValue(*bits, d.type) : QStringLiteral("-"));
    }
}

// Builds the object for one JSON line. A value is carried as the log's text in a JSON string, so
// it shows the digits a CSV log would and can hold "nan" or "inf"; null means that the pair was
// not read. responseMs is null when no reply came.
QJsonObject readJson(const RegistersRun &run, const RegisterRead &read)
{
    QJsonObject values;
    for (int k = 0; k < run.descriptors.size(); ++k) {
        const std::optional<quint32> bits = read.bits(k, run.order);
        values.insert(run.descriptors.at(k).source,
                      bits ? QJsonValue(registerLogValue(*bits, run.descriptors.at(k).type))
                           : QJsonValue());
    }
    return QJsonObject{{QStringLiteral("timestamp"), read.started.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("responseMs"),
                        read.responseMs ? QJsonValue(*read.responseMs) : QJsonValue()},
                       {QStringLiteral("status"), read.status},
                       {QStringLiteral("values"), values}};
}

// Returns the order, or nothing with the exit code for the run in *exitCode. A named order is
// looked up locally and contacts no Converter; "auto" asks for the stored settings. *exitCode
// means something only when nothing is returned, since the "auto" path sets it before it knows the
// outcome.
std::optional<BytePosition> chooseOrder(const QString &orderText, const QHostAddress &converter,
                                        int timeoutMs, Console &console, int *exitCode)
{
    if (orderText != QLatin1String("auto")) {
        const std::optional<BytePosition> named = wordOrderByName(orderText);
        if (!named)
            *exitCode =
                usageError(console, QStringLiteral("registers"),
                           QStringLiteral("--order must be auto or one of %1, not \"%2\"")
                               .arg(wordOrderNames().join(QStringLiteral(", ")), orderText));
        return named;
    }
    // The link lives only as long as this function, so it is gone before the register reads start.
    CommandLinkClient link;
    *exitCode = ExitNoAnswer;
    if (!openLink(link, console))
        return std::nullopt;
    // --order auto needs the Converter's stored setting.
    const std::optional<QByteArray> stored =
        readConverter(link, converter, timeoutMs, QStringLiteral("registers"), console);
    if (!stored)
        return std::nullopt;
    const ConverterSettings settings = decodeStoredSettings(*stored).settings;
    return bytePositionFor(settings.lowWordFirst, settings.lowByteFirst);
}

// Opens the log: a file name, or "-" for standard output.
std::unique_ptr<QFile> openLog(const QString &name, Console &console)
{
    auto file = std::make_unique<QFile>(name);
    // A named file is emptied on opening, so earlier content is lost from this point on. Standard
    // output is taken over through its existing stream, which QFile does not close when it is
    // destroyed.
    const bool opened = name == QLatin1String("-")
                            ? file->open(stdout, QIODevice::WriteOnly | QIODevice::Append)
                            : file->open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (opened)
        return file;
    console.err << QStringLiteral("quorvelctl registers: %1: cannot write the log: %2\n")
                       .arg(name, file->errorString());
    return nullptr;
}

// A picture that cannot be drawn is reported, and the log goes on: the
// night's reads matter more than their picture.
void refreshPicture(LogPictureRefresher *picture, bool (LogPictureRefresher::*step)(QString *),
                    Console &console)
{
    // Without --plot the pointer is null and nothing happens. The member pointer picks the step:
    // readLogged after a row, finish after the last one.
    QString error;
    if (picture && !(picture->*step)(&error))
        console.err << QStringLiteral("quorvelctl registers: --plot: %1\n").arg(error);
}

} // namespace

// Checks the options first, then settles the order, opens the log, reads in a loop and sums up. A
// wrong option or descriptor file therefore ends the run before the Converter is contacted.
int runRegisters(const QStringList &arguments, Console &console)
{
    CommandParser command(
        QStringLiteral("registers [options] ADDRESS DESCRIPTORS"),
        QStringLiteral(
            "Reads the holding registers that a descriptor file describes, over Modbus TCP\n"
            "(port 502), once or every S seconds until N reads or Ctrl-C, and prints the\n"
            "decoded values, or logs them as CSV. At the end: reads, failures, and the\n"
            "response time's minimum, median and maximum.\n"
            "Exit code 0 when every read succeeded, 1 when a read got no answer,\n"
            "3 when the Converter answered with an exception or a short reply."));
    command.addAddressArgument();
    command.parser.addPositionalArgument(QStringLiteral("DESCRIPTORS"),
                                         QStringLiteral("The register descriptor file."));
    const QCommandLineOption every(
        QStringLiteral("every"),
        QStringLiteral("Read every S seconds (at least 0.1); without it, read once."),
        QStringLiteral("S"));
    const QCommandLineOption count(QStringLiteral("count"),
                                   QStringLiteral("Stop after N reads (default: 1 without --every, "
                                                  "else until Ctrl-C)."),
                                   QStringLiteral("N"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write a CSV log to FILE (- for standard output), "
                                                "flushed after every row."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption raw(QStringLiteral("raw"),
                                 QStringLiteral(
                                     "In the CSV log, add each value's four bytes in hex."));
    const QCommandLineOption order(QStringLiteral("order"),
                                   QStringLiteral(
                                       "Word and byte order: auto (default; the Converter's stored "
                                       "setting, asked over the command link), %1.")
                                       .arg(wordOrderNames().join(QStringLiteral(", "))),
                                   QStringLiteral("ORDER"), QStringLiteral("auto"));
    const QCommandLineOption plot(QStringLiteral("plot"),
                                  QStringLiteral(
                                      "Keep a trend picture of the CSV log (a .png or .svg), "
                                      "redrawn every %1 reads.")
                                      .arg(LogPictureRefresher::ReadsPerRefresh),
                                  QStringLiteral("PICTURE"));
    // The options have to be registered before parse sees the arguments. A value coming back from
    // parse is the exit code to end with at once.
    command.parser.addOptions({every, count, csv, raw, order, plot});
    if (const auto stop = command.parse(arguments, 2, 2, console))
        return *stop;

    RegistersRun run;
    const std::optional<QHostAddress> converter = command.addressArgument(0, console);
    if (!converter)
        return ExitBadInput;
    run.converter = *converter;
    // --every turns the single read into an unlimited series, which --count below may limit again,
    // so the two blocks must stay in this order. --every 2 --count 5 reads five times, two seconds
    // apart; --count 5 alone reads five times without a pause.
    if (command.parser.isSet(every)) {
        const std::optional<double> seconds = command.number(every, ShortestInterval, console);
        if (!seconds)
            return ExitBadInput;
        run.everySeconds = *seconds;
        run.count = -1;
    }
    if (command.parser.isSet(count)) {
        bool ok = false;
        // Base 10 rules out prefixes such as 0x. Text that is no number, or one too large for 64
        // bits, clears ok, while 0 and negative counts fail the second test; a negative one would
        // otherwise mean "no limit".
        run.count = command.parser.value(count).toLongLong(&ok, 10);
        if (!ok || run.count < 1)
            return usageError(console, QStringLiteral("registers"),
                              QStringLiteral(
                                  "--count needs a whole number of at least 1, not \"%1\"")
                                  .arg(command.parser.value(count)));
    }
    std::unique_ptr<LogPictureRefresher> picture;
    if (command.parser.isSet(plot)) {
        const QString pictureFile = command.parser.value(plot);
        // The picture is drawn from the log file, so it needs one with a name; a log sent to
        // standard output cannot be read back.
        if (!command.parser.isSet(csv) || command.parser.value(csv) == QLatin1String("-"))
            return usageError(console, QStringLiteral("registers"),
                              QStringLiteral("--plot draws the log: it needs --csv FILE"));
        if (!isTrendPictureName(pictureFile))
            return usageError(console, QStringLiteral("registers"),
                              QStringLiteral(
                                  "--plot %1: the picture's name must end in .png or .svg")
                                  .arg(pictureFile));
        picture = std::make_unique<LogPictureRefresher>(command.parser.value(csv), pictureFile);
    }
    const std::optional<QList<RegisterDescriptor>> descriptors =
        loadDescriptors(command.positional().at(1), console);
    if (!descriptors)
        return ExitBadInput;
    run.descriptors = *descriptors;
    run.json = command.json();
    run.timeoutMs = command.timeoutMs();
    int exitCode = ExitDone;
    // The order is settled before the log is opened, because opening empties the file: a Converter
    // that does not answer here leaves an earlier log as it was.
    const std::optional<BytePosition> chosenOrder =
        chooseOrder(command.parser.value(order), run.converter, command.timeoutMs(), console,
                    &exitCode);
    if (!chosenOrder)
        return exitCode;
    run.order = *chosenOrder;

    // The writer keeps a reference to the file. Declared after it, the writer is destroyed first
    // and does not outlive what it refers to.
    std::unique_ptr<QFile> logFile;
    std::unique_ptr<RegisterLogWriter> log;
    if (command.parser.isSet(csv)) {
        logFile = openLog(command.parser.value(csv), console);
        if (!logFile)
            return ExitBadInput;
        log = std::make_unique<RegisterLogWriter>(*logFile, run.descriptors, run.order,
                                                  command.parser.isSet(raw));
        log->writeHeader();
    }
    // With the log on standard output, everything else goes to the error stream.
    QTextStream &report =
        logFile && logFile->handle() == fileno(stdout) ? console.err : console.out;

    // Set up before the first read, so that Ctrl-C ends the loop and still leads to the last
    // picture and the summary.
    catchInterruption();
    // Holds the times of successful reads alone; a slow exception reply does not enter the
    // summary.
    QList<double> times;
    qint64 reads = 0;
    qint64 failures = 0;
    bool anyUnanswered = false;
    QElapsedTimer clock;
    clock.start();
    // A negative count leaves interruption as the loop's own end condition.
    while (!interrupted() && (run.count < 0 || reads < run.count)) {
        // Reads follow a schedule fixed at the start, so their own duration does not add up as
        // drift. With 0.5 s between reads, the fourth is due at 1500 ms; if 1320 ms have passed,
        // 180 ms remain. A late read makes the difference zero or negative. The first read does
        // not wait.
        if (reads > 0)
            sleepUnlessInterrupted(qint64(reads * run.everySeconds * 1000) - clock.elapsed());
        // The wait may have ended because of Ctrl-C, and then no further read is started.
        if (interrupted())
            break;
        const RegisterRead read =
            readRegisters(run.converter, int(run.descriptors.size()), run.timeoutMs);
        ++reads;
        // A successful read has a reply and therefore a time, which is why responseMs is
        // dereferenced without a test.
        if (read.ok())
            times.append(*read.responseMs);
        else {
            ++failures;
            // A failure without a time is one where no reply came, such as a timeout; an exception
            // or a short reply has a time. The exit code depends on this difference.
            anyUnanswered = anyUnanswered || !read.responseMs;
        }
        if (log) {
            // A log that can no longer be written ends the run at once, without summary or last
            // picture.
            if (!log->writeRow(read)) {
                console.err << QStringLiteral(
                                   "quorvelctl registers: %1: cannot write the log: %2\n")
                                   .arg(logFile->fileName(), logFile->errorString());
                return ExitRefused;
            }
            // Called after the row is written, so that a redrawn picture can include it.
            refreshPicture(picture.get(), &LogPictureRefresher::readLogged, console);
        } else if (run.json) {
            // The compact form keeps a read on one line, so a consumer can parse the output line
            // by line. With --csv the branch above is taken instead, and --json then shapes just
            // the summary.
            report << QJsonDocument(readJson(run, read)).toJson(QJsonDocument::Compact) << '\n';
        } else {
            printTable(console, run, read);
        }
        // Flushed per read, so that someone watching, or a program on a pipe, sees it without
        // waiting for the buffer to fill.
        report.flush();
    }

    // The last reads since the previous picture, also after Ctrl-C.
    refreshPicture(picture.get(), &LogPictureRefresher::finish, console);
    // When no read succeeded, the list is empty and the three times are reported as 0.
    const ResponseTimes summary = summarizeResponseTimes(times);
    if (run.json)
        report << QJsonDocument(QJsonObject{{QStringLiteral("reads"), reads},
                                            {QStringLiteral("failures"), failures},
                                            {QStringLiteral("minimumMs"), summary.minimum},
                                            {QStringLiteral("medianMs"), summary.median},
                                            {QStringLiteral("maximumMs"), summary.maximum}})
                      .toJson(QJsonDocument::Compact)
               << '\n';
    else
        report << QStringLiteral(
                      "%1 read(s), %2 failed; response time min %3 ms, median %4 ms, max %5 ms\n")
                      .arg(reads)
                      .arg(failures)
                      .arg(summary.minimum, 0, 'f', 3)
                      .arg(summary.median, 0, 'f', 3)
                      .arg(summary.maximum, 0, 'f', 3);
    // A run interrupted before its first read has no failures either and ends as done.
    if (failures == 0)
        return ExitDone;
    // A missing answer outweighs the other failures: one timeout among several exceptions gives
    // ExitNoAnswer, exceptions and short replies alone give ExitRefused.
    return anyUnanswered ? ExitNoAnswer : ExitRefused;
}
