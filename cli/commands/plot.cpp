// quorvelctl plot: a register log drawn as stacked trends over one time
// axis, to a PNG or an SVG.
#include "commands/commands.h"
#include "exitcode.h"
#include "program.h"

#include "csv/csvrecordreader.h"
#include "plot/registerlogfile.h"
#include "plot/trendpicture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace {
// Draws a register log as a picture in two stages, the first of which never opens the log.
// readRequest turns the options into a PlotRequest and refuses whatever is wrong by itself, such
// as a bad size or time. readLog then loads the log, narrows it to the chosen columns and checks
// the request against what the log really holds. runPlot joins the two, has the picture written
// and reports how many reads it shows. Failures travel as Result values up to runPlot, which alone
// prints them and returns the exit code.
struct PlotRequest {
    QString logFile;
    QString picture;
    QStringList columns;
    TrendOptions options;
};

// NAME=LO:HI; the name is everything before the last '=', so it may hold
// one, as a register's name may.
Result<void> parseLimits(const QString &text, QMap<QString, ValueLimits> *limits)
{
    // Without an '=' the index is -1 and mid(0) takes the whole text; the test for equals < 1
    // below refuses that, and an empty name as well. For "a=b=1:2" the name is "a=b" and the
    // bounds are 1 and 2.
    const qsizetype equals = text.lastIndexOf(QLatin1Char('='));
    const QStringList bounds = text.mid(equals + 1).split(QLatin1Char(':'));
    bool lowOk = false;
    bool highOk = false;
    const ValueLimits range{bounds.value(0).toDouble(&lowOk), bounds.value(1).toDouble(&highOk)};
    if (equals < 1 || bounds.size() != 2 || !lowOk || !highOk || !std::isfinite(range.low)
        || !std::isfinite(range.high))
        return usageFailure(
            QStringLiteral("--ylim \"%1\" is not NAME=LOW:HIGH, such as Temperature=60:70")
                .arg(text));
    if (!(range.high > range.low))
        return usageFailure(
            QStringLiteral("--ylim \"%1\": HIGH must be greater than LOW").arg(text));
    // insert replaces an earlier entry, so when a panel is named twice the last --ylim counts.
    limits->insert(text.left(equals), range);
    return {};
}

// Gives milliseconds since the epoch in UTC; option is only used to name the culprit in the
// message.
Result<qint64> parseTimeOption(const QString &text, const QString &option)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return usageFailure(
            QStringLiteral("%1 \"%2\" is not an ISO 8601 time such as 2026-12-14T22:00:00Z")
                .arg(option, text));
    // setTimeSpec keeps the clock reading and changes only what it refers to: 22:00:00 without a
    // zone becomes 22:00 UTC on any machine. A time with an offset is left alone, so
    // 22:00:00+01:00 is 21:00 UTC. --local does not change how these times are read.
    if (time.timeSpec() == Qt::LocalTime) // no zone given: the log's own UTC
        time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

// Writes *size before the range is tested, so after false the caller must not use it.
bool parseSize(const QString &text, QSize *size)
{
    // At most five digits keeps toInt far from overflow. The pattern alone would let 300x199 or
    // 99999x900 through; the limits below refuse them.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{3,5})x(\\d{3,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    *size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    return size->width() >= 300 && size->height() >= 200 && size->width() <= 20000
           && size->height() <= 20000;
}

// Names as the log's header writes them, RFC 4180: "Conc, % w/w" in double
// quotes is one name.
Result<void> readColumnNames(const QString &text, QStringList *names)
{
    // Kept in a named variable so that the bytes outlive the reader. The fields are only views,
    // and are copied into QStrings before this function returns.
    const QByteArray utf8 = text.toUtf8();
    CsvRecordReader reader(utf8);
    std::vector<std::string_view> fields;
    // next() also returns false when there is simply nothing to read; only an error text makes it
    // a failure. An empty value thus adds no names.
    if (!reader.next(&fields) && !reader.error().isEmpty())
        return usageFailure(QStringLiteral("--columns \"%1\": %2").arg(text, reader.error()));
    for (std::string_view field : fields) {
        // Empty fields are skipped: "A,,B" gives A and B.
        if (!field.empty())
            names->append(QString::fromUtf8(field.data(), qsizetype(field.size())));
    }
    return {};
}

// --latency and --local have no value name, which makes them plain switches. --size has no default
// here: when it is not given, readRequest leaves the size that TrendOptions starts with.
struct PlotOptions {
    QCommandLineOption output{QStringList{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("The picture to write: a .png or .svg file."),
                              QStringLiteral("PICTURE")};
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("Its size in pixels (default 1600x900)."),
                            QStringLiteral("WxH")};
    QCommandLineOption columns{QStringLiteral("columns"),
                               QStringLiteral(
                                   "Only these registers, in this order, comma-separated and "
                                   "quoted as in the log's header."),
                               QStringLiteral("NAMES")};
    QCommandLineOption from{QStringLiteral("from"),
                            QStringLiteral(
                                "Start at this ISO 8601 time (UTC unless it names a zone)."),
                            QStringLiteral("TIME")};
    QCommandLineOption to{QStringLiteral("to"), QStringLiteral("End at this ISO 8601 time."),
                          QStringLiteral("TIME")};
    QCommandLineOption latency{QStringLiteral("latency"),
                               QStringLiteral("Add a panel of the response time.")};
    QCommandLineOption ylim{QStringLiteral("ylim"),
                            QStringLiteral("Draw the panel NAME from LOW to HIGH, whatever its "
                                           "values (response_ms for --latency); repeatable."),
                            QStringLiteral("NAME=LOW:HIGH")};
    QCommandLineOption local{QStringLiteral("local"),
                             QStringLiteral("Times in local time instead of UTC.")};
};

// --from or --to, when given.
Result<std::optional<qint64>> readTime(const QCommandLineParser &parser,
                                       const QCommandLineOption &option)
{
    // Not given is a success with an empty optional, distinct from a time that cannot be read.
    if (!parser.isSet(option))
        return std::optional<qint64>();
    const Result<qint64> time =
        parseTimeOption(parser.value(option), QStringLiteral("--") + option.names().constFirst());
    if (!time)
        return time.failure();
    return std::optional<qint64>(*time);
}

// --from and --to: the span drawn.
Result<void> readSpan(const QCommandLineParser &parser, const PlotOptions &options,
                      TrendOptions &trend)
{
    const Result<std::optional<qint64>> from = readTime(parser, options.from);
    if (!from)
        return from.failure();
    trend.fromMs = *from;
    const Result<std::optional<qint64>> to = readTime(parser, options.to);
    if (!to)
        return to.failure();
    trend.toMs = *to;
    // Compared only when both ends are given, since either may be left open. Equal times are
    // refused too, as the span would have no length.
    if (trend.fromMs && trend.toMs && *trend.toMs <= *trend.fromMs)
        return usageFailure(QStringLiteral("--to must be later than --from"));
    return {};
}

// The request from parsed options, or bad usage.
Result<PlotRequest> readRequest(const CommandParser &command, const PlotOptions &options)
{
    const QCommandLineParser &parser = command.parser;
    if (!parser.isSet(options.output))
        return usageFailure(QStringLiteral("-o PICTURE is missing"));
    PlotRequest request;
    // constFirst needs an element: runPlot has the parser demand exactly one positional argument
    // before it calls this.
    request.logFile = command.positional().constFirst();
    request.picture = parser.value(options.output);
    // Tested here so that a wrong ending is reported before a possibly long log is read.
    if (!isTrendPictureName(request.picture))
        return usageFailure(
            QStringLiteral("%1: the picture's name must end in .png or .svg").arg(request.picture));
    if (parser.isSet(options.size) && !parseSize(parser.value(options.size), &request.options.size))
        return usageFailure(
            QStringLiteral("--size \"%1\" is not WIDTHxHEIGHT between 300x200 and 20000x20000")
                .arg(parser.value(options.size)));
    // Names from repeated --columns are appended in the order given, which becomes the order of
    // the columns in selectColumns.
    for (const QString &names : parser.values(options.columns))
        if (const Result<void> read = readColumnNames(names, &request.columns); !read)
            return read.failure();
    if (const Result<void> span = readSpan(parser, options, request.options); !span)
        return span.failure();
    request.options.latency = parser.isSet(options.latency);
    request.options.localTime = parser.isSet(options.local);
    request.options.logName = QFileInfo(request.logFile).fileName();
    // Only the form of the limits can be judged here; whether such a panel exists is left to
    // checkLimitNames, once the log is known.
    for (const QString &limits : parser.values(options.ylim))
        if (const Result<void> read = parseLimits(limits, &request.options.limits); !read)
            return read.failure();
    return request;
}

// Every --ylim names a panel that is drawn.
Result<void> checkLimitNames(const RegisterLog &log, const TrendOptions &options)
{
    // Runs on the log after selectColumns, so limits for a column that --columns left out are
    // refused. The response time counts as a panel only with --latency.
    QStringList panels = log.columnNames();
    if (options.latency)
        panels.append(LatencyColumn);
    for (auto it = options.limits.cbegin(); it != options.limits.cend(); ++it) {
        if (!panels.contains(it.key()))
            return Failure{ExitBadInput,
                           QStringLiteral(
                               "--ylim names \"%1\", which is not drawn; the panels are: %2")
                               .arg(it.key(), panels.join(QStringLiteral(", ")))};
    }
    return {};
}

// Narrows the log to the named columns, in the order of the names; no names leave it as it is. A
// name must match exactly, the first column of that name is taken, and a name given twice selects
// its column twice.
Result<void> selectColumns(RegisterLog *log, const QStringList &names)
{
    if (names.isEmpty())
        return {};
    // Collected aside because the lookups still need the full list: replacing columns on the way
    // would lose those not yet found.
    QList<LogColumn> selected;
    for (const QString &name : names) {
        const qsizetype index = log->columnNames().indexOf(name);
        if (index < 0)
            return Failure{ExitBadInput,
                           QStringLiteral("the log has no column \"%1\"; its columns are: %2")
                               .arg(name, log->columnNames().join(QStringLiteral(", ")))};
        selected.append(log->columns.at(index));
    }
    log->columns = selected;
    return {};
}

// Shared by readLog, which refuses a span without reads, and runPlot, which reports the number, so
// both count over the same span.
qsizetype readsInSpan(const RegisterLog &log, const TrendOptions &options)
{
    return countReads(log, trendSpan(log, options)).reads;
}

// The log that can be drawn as asked, or why it cannot (bad input).
Result<RegisterLog> readLog(const PlotRequest &request)
{
    const auto cannotDraw = [](const QString &why) { return Failure{ExitBadInput, why}; };
    RegisterLog log;
    QString error;
    if (!readRegisterLogFile(request.logFile, &log, &error))
        return cannotDraw(error);
    // A log without reads is told apart from one whose reads all lie outside the span, which is
    // tested last and has its own message.
    if (log.readCount() == 0)
        return cannotDraw(
            QStringLiteral("%1 holds no reads yet: there is nothing to draw").arg(request.logFile));
    // Must come before the checks below: the limits' names and whether the panels fit are judged
    // on the columns that will be drawn, not on all the log holds.
    if (const Result<void> selected = selectColumns(&log, request.columns); !selected)
        return selected.failure();
    // With --latency a log without register columns still has one panel to draw.
    if (log.columns.isEmpty() && !request.options.latency)
        return cannotDraw(
            QStringLiteral("%1 has no register columns; --latency draws the response time")
                .arg(request.logFile));
    if (const Result<void> named = checkLimitNames(log, request.options); !named)
        return named.failure();
    if (!trendPanelsFit(log, request.options, &error))
        return cannotDraw(QStringLiteral("%1: %2").arg(request.logFile, error));
    if (readsInSpan(log, request.options) == 0)
        return cannotDraw(
            QStringLiteral("%1 holds no reads between --from and --to").arg(request.logFile));
    return log;
}
} // namespace

int runPlot(const QStringList &arguments, Console &console)
{
    CommandParser command(
        commandUsage("plot"),
        QStringLiteral(
            "Draws a register log (registers --csv) as trends stacked over one time axis:\n"
            "one panel per register, each pixel column's lowest to highest value as a\n"
            "band and its median as a line (steps for whole-number registers), with the\n"
            "minimum, median and maximum; failed reads are gaps in the line and red\n"
            "marks under the time axis. PICTURE is a PNG or an SVG, chosen by its name.\n"
            "Exit code 0 when the picture was written, 2 for bad usage or a log that\n"
            "cannot be drawn (malformed, empty, nothing in the span), 3 when the picture\n"
            "could not be written."));
    command.parser.addPositionalArgument(QStringLiteral("LOG"),
                                         QStringLiteral("The CSV register log."));
    const PlotOptions options;
    command.parser.addOptions({options.output, options.size, options.columns, options.from,
                               options.to, options.latency, options.ylim, options.local});
    if (const Result<void> parsed = command.parse(arguments, 1, 1); !parsed)
        return command.fail(parsed.failure(), console);
    const Result<PlotRequest> read = readRequest(command, options);
    if (!read)
        return command.fail(read.failure(), console);
    // References into read and drawn, which stay alive to the end of the function; the log is not
    // copied.
    const PlotRequest &request = *read;
    const Result<RegisterLog> drawn = readLog(request);
    if (!drawn)
        return command.fail(drawn.failure(), console);
    const RegisterLog &log = *drawn;
    // The arguments and the log have passed by now, so a failure here is one of writing and gets
    // ExitRefused, the 3 of the help text.
    if (QString error; !writeTrendPicture(log, request.options, request.picture, &error))
        return command.fail({ExitRefused, error}, console);
    const qsizetype reads = readsInSpan(log, request.options);
    // Compact JSON ends without a newline, so one is added to make a whole line, such as
    // {"picture":"a.png","reads":120}.
    if (command.json())
        console.out << QJsonDocument(QJsonObject{{QStringLiteral("picture"), request.picture},
                                                 {QStringLiteral("reads"), reads}})
                           .toJson(QJsonDocument::Compact)
                    << '\n';
    else
        console.out << request.picture << ": " << reads << " reads drawn\n";
    return ExitDone;
}
