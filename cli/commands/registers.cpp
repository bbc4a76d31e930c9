// quorvelctl registers: reads the registers of a descriptor file once or
// repeatedly, as a table, JSON lines or a CSV log, and sums up at the end.
#include "boundedinput.h"
#include "commands/commands.h"
#include "exitcode.h"
#include "interruption.h"
#include "program.h"
#include "registers/bytepositionname.h"
#include "registers/descriptorread.h"
#include "registers/registerlogtarget.h"
#include "registers/registerlogwriter.h"
#include "registers/responsetimes.h"
#include "registers/storedbyteposition.h"
#include "standardstream.h"

#include "plot/logpicturerefresher.h"
#include "plot/trendpicture.h"

#include "link/peercontract.h"
#include "modbus/descriptorfile.h"
#include "modbus/descriptorparser.h"
#include "modbus/net/modbusexchange.h"
#include "modbus/registerblocks.h"
#include "modbus/registerframe.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

namespace {

constexpr double ShortestInterval = 0.1;

struct RegistersRun {
    QHostAddress converter;
    quint16 port = 0;
    quint8 unit = 0;
    QList<RegisterDescriptor> descriptors;
    BytePosition bytePosition{};
    // --order auto: the order is the Converter's and is asked again when it
    // may have changed.
    bool autoOrder = false;
    double everySeconds = 0;
    qint64 count = 1;
    bool json = false;
    int timeoutMs = 1000;
    std::optional<QString> csvFile; // none: no log
    ExistingLog existingLog = ExistingLog::Refuse;
    bool raw = false;
    std::unique_ptr<LogPictureRefresher> picture;
};

// Where the reads go: the CSV log when there is one, and the stream that
// carries the table, the JSON lines and the summary.
struct RegistersOutput {
    std::unique_ptr<QFile> logFile;
    RegisterLogSource source; // the log's first line
    std::unique_ptr<RegisterLogWriter> log;
    QTextStream *report = nullptr;
};

// What the reads came to, for the summary and the exit code.
struct ReadTally {
    QList<double> times;
    qint64 reads = 0;
    qint64 failures = 0;
    bool anyUnanswered = false;
};

std::optional<QList<RegisterDescriptor>> loadDescriptors(const QString &fileName, Console &console)
{
    if (!QFileInfo(fileName).isReadable()) {
        console.err << QStringLiteral("quorvelctl registers: %1: cannot read the descriptor file\n")
                           .arg(fileName);
        return std::nullopt;
    }
    QString error;
    const std::optional<QByteArray> text =
        readBoundedFile(fileName, DescriptorFileMostMegabytes, &error);
    if (!text) {
        console.err << QStringLiteral("quorvelctl registers: %1\n").arg(error);
        return std::nullopt;
    }
    const QList<RegisterDescriptor> descriptors =
        parseRegisterDescriptors(descriptorFileText(*text));
    if (descriptors.isEmpty()) {
        console.err << QStringLiteral(
                           "quorvelctl registers: %1: no register entry (\"register\": { ... }) "
                           "in the descriptor file\n")
                           .arg(fileName);
        return std::nullopt;
    }
    const QString problem = descriptorCountProblem(descriptors.size());
    if (!problem.isEmpty()) {
        console.err << QStringLiteral("quorvelctl registers: %1: %2\n").arg(fileName, problem);
        return std::nullopt;
    }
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

void printTable(Console &console, const RegistersRun &run, const RegisterRead &read)
{
    console.out << QStringLiteral("%1  %2  %3\n")
                       .arg(read.started.toString(Qt::ISODateWithMs), read.status,
                            read.responseMs
                                ? QStringLiteral("%1 ms").arg(*read.responseMs, 0, 'f', 3)
                                : QString());
    for (int k = 0; k < run.descriptors.size(); ++k) {
        const RegisterDescriptor &d = run.descriptors.at(k);
        const std::optional<quint32> bits = read.bits(k, run.bytePosition);
        console.out << QStringLiteral("  %1 %2 %3\n")
                           .arg(d.address, 7)
                           .arg(d.source, -24)
                           .arg(bits ? formatRegisterValue(*bits, d.type) : QStringLiteral("-"));
    }
}

QJsonObject readJson(const RegistersRun &run, const RegisterRead &read)
{
    QJsonObject values;
    for (int k = 0; k < run.descriptors.size(); ++k) {
        const std::optional<quint32> bits = read.bits(k, run.bytePosition);
        values.insert(run.descriptors.at(k).source,
                      bits ? registerJsonValue(*bits, run.descriptors.at(k).type) : QJsonValue());
    }
    return QJsonObject{{QStringLiteral("timestamp"), read.started.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("responseMs"),
                        read.responseMs ? QJsonValue(*read.responseMs) : QJsonValue()},
                       {QStringLiteral("status"), read.status},
                       {QStringLiteral("values"), values}};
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

// What a log knows of the Converter's order with --order auto.
struct OrderWatch {
    // Not confirmed since the Converter may have changed it: at the start,
    // after a failed read, after a new connection.
    bool pending = true;
    // Confirmed once: a later confirmation that differs is a change.
    bool known = false;
    // The last ask got no answer, which was said on the error stream.
    bool unanswered = false;
};

bool carriesValues(const RegisterRead &read)
{
    return std::any_of(read.pairs.cbegin(), read.pairs.cend(),
                       [](const QByteArray &pair) { return !pair.isEmpty(); });
}

// A Converter restarts after a new configuration, possibly with another
// order: after a failed read or a new connection the order is asked again,
// and a read is decoded only in an order the Converter has confirmed since.
// It is asked only of a read that carries values: during an outage asking
// would hold every row up by a timeout and decode nothing. False while the
// order is not confirmed; a change is noted on the error stream.
bool confirmOrder(RegistersRun &run, const RegisterRead &read, OrderWatch &watch, Console &console)
{
    if (!run.autoOrder)
        return true;
    watch.pending = watch.pending || !read.ok() || read.reconnected;
    if (!watch.pending)
        return true;
    if (!carriesValues(read))
        return false;
    QString error;
    const std::optional<BytePosition> stored =
        askStoredBytePosition(run.converter, run.timeoutMs, &error);
    if (!stored) {
        if (!watch.unanswered)
            console.err << QStringLiteral("quorvelctl registers: %1\n").arg(error);
        watch.unanswered = true;
        return false;
    }
    if (watch.known && *stored != run.bytePosition)
        console.err << QStringLiteral("quorvelctl registers: the Converter's word and byte order "
                                      "is now %1 (was %2), from the read at %3 on\n")
                           .arg(bytePositionName(*stored), bytePositionName(run.bytePosition),
                                read.started.toString(Qt::ISODateWithMs));
    run.bytePosition = *stored;
    watch = OrderWatch{false, true, false};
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

// A picture that cannot be drawn is reported, and the log goes on: the
// night's reads matter more than their picture.
void refreshPicture(LogPictureRefresher *picture, bool (LogPictureRefresher::*step)(QString *),
                    Console &console)
{
    QString error;
    if (picture && !(picture->*step)(&error))
        console.err << QStringLiteral("quorvelctl registers: --plot: %1\n").arg(error);
}

// The options of registers besides the shared ones, declared once for the
// parser and for reading the run.
struct RegistersOptions {
    const QCommandLineOption every{
        QStringLiteral("every"),
        QStringLiteral("Read every S seconds (at least 0.1); without it, read once."),
        QStringLiteral("S")};
    const QCommandLineOption count{QStringLiteral("count"),
                                   QStringLiteral("Stop after N reads (default: 1 without --every, "
                                                  "else until Ctrl-C)."),
                                   QStringLiteral("N")};
    const QCommandLineOption csv{QStringLiteral("csv"),
                                 QStringLiteral("Write a CSV log to FILE (- for standard output), "
                                                "flushed after every row."),
                                 QStringLiteral("FILE")};
    const QCommandLineOption append{QStringLiteral("append"),
                                    QStringLiteral("Add to an existing --csv FILE whose header "
                                                   "is this run's.")};
    const QCommandLineOption overwrite{QStringLiteral("overwrite"),
                                       QStringLiteral("Replace an existing --csv FILE.")};
    const QCommandLineOption raw{QStringLiteral("raw"),
                                 QStringLiteral(
                                     "In the CSV log, add each value's four bytes in hex.")};
    const QCommandLineOption order{QStringLiteral("order"),
                                   QStringLiteral(
                                       "Word and byte order: auto (default; the Converter's stored "
                                       "setting, asked over the command link), %1.")
                                       .arg(bytePositionNames().join(QStringLiteral(", "))),
                                   QStringLiteral("ORDER"), QStringLiteral("auto")};
    const QCommandLineOption plot{QStringLiteral("plot"),
                                  QStringLiteral(
                                      "Keep a trend picture of the CSV log (a .png or .svg), "
                                      "redrawn every %1 reads.")
                                      .arg(LogPictureRefresher::ReadsPerRefresh),
                                  QStringLiteral("PICTURE")};
    const QCommandLineOption port{QStringLiteral("port"),
                                  QStringLiteral("The Modbus TCP port (default 502)."),
                                  QStringLiteral("PORT"), QString::number(Peer::ModbusPort)};
    const QCommandLineOption unit{QStringLiteral("unit"),
                                  QStringLiteral(
                                      "The Modbus unit identifier, 0 to 255 (default 0)."),
                                  QStringLiteral("ID"), QStringLiteral("0")};
};

void describeRegisters(CommandParser &command, const RegistersOptions &o)
{
    command.addAddressArgument();
    command.parser.addPositionalArgument(QStringLiteral("DESCRIPTORS"),
                                         QStringLiteral("The register descriptor file."));
    command.parser.addOptions(
        {o.every, o.count, o.csv, o.append, o.overwrite, o.raw, o.order, o.plot, o.port, o.unit});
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

// The run the arguments describe, or the exit code when they describe none.
std::variant<RegistersRun, int> readRun(const CommandParser &command, const RegistersOptions &o,
                                        Console &console)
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

// Opens the CSV log, if any, and chooses the report's stream; false after
// the reason when the log cannot be used.
bool openOutput(const RegistersRun &run, RegistersOutput &output, Console &console)
{
    output.report = &console.out;
    if (!run.csvFile)
        return true;
    QString error;
    output.source =
        registerLogSource(run.converter.toString(), run.port, run.unit, run.descriptors);
    std::optional<OpenedLog> opened =
        openRegisterLog(*run.csvFile, run.existingLog, output.source,
                        registerLogHeader(run.descriptors, run.raw), &error);
    if (!opened) {
        console.err << QStringLiteral("quorvelctl registers: %1: %2\n").arg(*run.csvFile, error);
        return false;
    }
    if (opened->droppedBytes > 0)
        console.err << QStringLiteral("quorvelctl registers: %1: the last row was cut short "
                                      "(%2 bytes), dropped before appending\n")
                           .arg(*run.csvFile)
                           .arg(opened->droppedBytes);
    output.logFile = std::move(opened->file);
    output.log = std::make_unique<RegisterLogWriter>(*output.logFile, run.descriptors,
                                                     run.bytePosition, run.raw, output.source);
    if (opened->needsHeader && !output.log->writeHeader()) {
        console.err << QStringLiteral("quorvelctl registers: %1: cannot write the log: %2\n")
                           .arg(*run.csvFile, output.logFile->errorString());
        return false;
    }
    // With the log on standard output, everything else goes to the error stream.
    if (isStandardOutput(*output.logFile))
        output.report = &console.err;
    return true;
}

// One read, decoded only in an order the Converter has confirmed; the log
// follows a change of order.
RegisterRead readOnce(ModbusConnection &connection, RegistersRun &run, RegistersOutput &output,
                      OrderWatch &order, Console &console)
{
    RegisterRead read = readRegisters(connection, int(run.descriptors.size()), run.unit);
    const BytePosition previousOrder = run.bytePosition;
    if (!confirmOrder(run, read, order, console)) {
        // A failed read keeps its own reason.
        if (read.ok())
            read.status = QStringLiteral("order unknown");
        read.pairs.fill(QByteArray());
    }
    if (output.log && run.bytePosition != previousOrder)
        output.log = std::make_unique<RegisterLogWriter>(*output.logFile, run.descriptors,
                                                         run.bytePosition, run.raw, output.source);
    return read;
}

void countRead(const RegisterRead &read, ReadTally &tally)
{
    ++tally.reads;
    if (read.ok()) {
        tally.times.append(*read.responseMs);
        return;
    }
    ++tally.failures;
    tally.anyUnanswered =
        tally.anyUnanswered || !read.responseMs || read.status == QLatin1String("order unknown");
}

// The read as a log row, a JSON line or a table; false when the log cannot
// be written.
bool showRead(const RegistersRun &run, RegistersOutput &output, const RegisterRead &read,
              Console &console)
{
    if (output.log) {
        if (!output.log->writeRow(read)) {
            console.err << QStringLiteral("quorvelctl registers: %1: cannot write the log: %2\n")
                               .arg(output.logFile->fileName(), output.logFile->errorString());
            return false;
        }
        refreshPicture(run.picture.get(), &LogPictureRefresher::readLogged, console);
    } else if (run.json) {
        *output.report << QJsonDocument(readJson(run, read)).toJson(QJsonDocument::Compact) << '\n';
    } else {
        printTable(console, run, read);
    }
    output.report->flush();
    return true;
}

// The slot of the next read on the run's grid of one read every S seconds
// from the start: the next one still ahead, so that after a read that took
// longer than S the log goes on at its pace instead of catching up in a burst.
qint64 nextSlot(qint64 slot, double everySeconds, qint64 elapsedMs)
{
    if (everySeconds <= 0)
        return slot + 1;
    return std::max(slot + 1, qint64(std::ceil(double(elapsedMs) / (everySeconds * 1000))));
}

// Reads at the run's pace until its count or Ctrl-C; false when the log
// could not be written.
bool readUntilDone(RegistersRun &run, RegistersOutput &output, ReadTally &tally, Console &console)
{
    OrderWatch order;
    QTcpSocket socket;
    ModbusConnection connection(socket, run.converter.toString(), run.port,
                                ModbusTimeouts{run.timeoutMs, run.timeoutMs, run.timeoutMs});
    QElapsedTimer clock;
    clock.start();
    qint64 slot = 0;
    while (!interrupted() && (run.count < 0 || tally.reads < run.count)) {
        if (tally.reads > 0) {
            slot = nextSlot(slot, run.everySeconds, clock.elapsed());
            sleepUnlessInterrupted(qint64(double(slot) * run.everySeconds * 1000)
                                   - clock.elapsed());
        }
        if (interrupted())
            break;
        const RegisterRead read = readOnce(connection, run, output, order, console);
        countRead(read, tally);
        if (!showRead(run, output, read, console))
            return false;
    }
    return true;
}

// The summary line (or JSON object) and the exit code.
int summarize(const RegistersRun &run, const ReadTally &tally, QTextStream &report)
{
    const ResponseTimes summary = summarizeResponseTimes(tally.times);
    // No read succeeded: no response time to sum up.
    const auto time = [&tally](double milliseconds) {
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
    return tally.anyUnanswered ? ExitNoAnswer : ExitRefused;
}

} // namespace

int runRegisters(const QStringList &arguments, Console &console)
{
    CommandParser command(
        commandUsage("registers"),
        QStringLiteral(
            "Reads the holding registers that a descriptor file describes, over Modbus TCP\n"
            "(port 502), once or every S seconds until N reads or Ctrl-C, and prints the\n"
            "decoded values, or logs them as CSV. At the end: reads, failures, and the\n"
            "response time's minimum, median and maximum. Entry k of the file is read\n"
            "from registers 2k and 2k+1; an address that says otherwise is warned of.\n"
            "With --every a Converter that does not answer is waited for: each row says\n"
            "why it has no values, at the chosen pace, until the Converter answers.\n"
            "Exit code 0 when every read succeeded, 1 when a read got no answer,\n"
            "3 when the Converter answered with an exception or a short reply."));
    const RegistersOptions options;
    describeRegisters(command, options);
    if (const auto stop = command.parse(arguments, 2, 2, console))
        return *stop;
    std::variant<RegistersRun, int> parsed = readRun(command, options, console);
    if (const int *exitCode = std::get_if<int>(&parsed))
        return *exitCode;
    RegistersRun &run = std::get<RegistersRun>(parsed);
    // Caught before the log is opened: a polite kill while its header is
    // written still ends the run with the log whole.
    catchInterruption();
    RegistersOutput output;
    if (!openOutput(run, output, console))
        return ExitBadInput;
    ReadTally tally;
    const bool logged = readUntilDone(run, output, tally, console);
    // The last reads since the previous picture, also after Ctrl-C.
    refreshPicture(run.picture.get(), &LogPictureRefresher::finish, console);
    // Summed up also when the log failed: the reads so far are data too.
    const int exitCode = summarize(run, tally, *output.report);
    return logged ? exitCode : ExitRefused;
}
