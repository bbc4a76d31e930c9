/*
 * Turns the plot command's arguments into a picture and an exit code. parseRequest fills a
 * PlotRequest, readLog loads the log, narrows it to the chosen registers and makes sure something
 * is left to draw, and writeTrendPicture paints it. parseRequest and readLog report failure by
 * returning false with a message in error; runPlotCommand prints it and picks the code. A failure
 * before painting counts as bad input, one during painting as a picture not written.
 */
#include "plotcommand.h"

#include "registerlogfile.h"
#include "trendpicture.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QRegularExpression>
#include <QTextStream>

namespace {
constexpr int ExitDone = 0;
constexpr int ExitNotWritten = 1;
constexpr int ExitBadInput = 2;

const QString Usage = QStringLiteral(
    "Usage: quorvelctl plot LOG.csv -o PICTURE [--size WxH] [--columns NAMES] [--from TIME] [--to TIME] "
    "[--latency]\n"
    "Draws a register log (from registers --csv) as stacked trends over one time axis, one panel per\n"
    "register, with each one's minimum, median and maximum. PICTURE ends in .png or .svg.\n"
    "\n"
    "  -o, --output PICTURE  the picture to write\n"
    "  --size WxH            its size in pixels (default 1600x900)\n"
    "  --columns NAMES       only these registers, comma-separated, in this order\n"
    "  --from TIME           start at this ISO 8601 time (UTC unless it names a zone)\n"
    "  --to TIME             end at this ISO 8601 time\n"
    "  --latency             add a panel of the response time\n"
    "\n"
    "Exit codes: 0 written, 1 the picture could not be written, 2 bad usage or a log that cannot be drawn.\n");

struct PlotRequest
{
    QString logFile;
    QString picture;
    QStringList columns;
    TrendOptions options;
};

std::optional<qint64> parseTimeOption(const QString &text, const QString &option, QString *error)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        *error = QStringLiteral("%1 \"%2\" is not an ISO 8601 time such as 2026-12-14T22:00:00Z").arg(option, text);
        return std::nullopt;
    }
    // Without a zone Qt reads the text as local time. Changing the spec keeps the clock reading,
    // so 22:00 becomes 22:00 UTC rather than being converted; a text with Z or an offset skips
    // this.
    if (time.timeSpec() == Qt::LocalTime) // no zone given: the log's own UTC
        time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

bool parseSize(const QString &text, QSize *size)
{
    // At most five digits a side, so toInt cannot overflow. The pattern still lets 250x200
    // through, which the range check below turns down.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{3,5})x(\\d{3,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    *size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    // By now size holds the parsed numbers even if they are out of range, so a caller must drop it
    // on false.
    return size->width() >= 300 && size->height() >= 200 && size->width() <= 20000 && size->height() <= 20000;
}

// On help it returns true with request still unfilled, so the caller must test help before using
// the request.
bool parseRequest(const QStringList &arguments, PlotRequest *request, QString *error, bool *help)
{
    QCommandLineParser parser;
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("PICTURE"));
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("WxH"));
    const QCommandLineOption columns(QStringLiteral("columns"), QString(), QStringLiteral("NAMES"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption latency(QStringLiteral("latency"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({output, size, columns, from, to, latency, helpOption});
    // parse() takes the first entry for the program's name and skips it. Unlike process() it hands
    // errors back instead of ending the program, which leaves the exit code to runPlotCommand.
    if (!parser.parse(QStringList{QStringLiteral("quorvelctl plot")} + arguments)) {
        *error = parser.errorText();
        return false;
    }
    *help = parser.isSet(helpOption);
    if (*help)
        return true;
    if (parser.positionalArguments().size() != 1 || !parser.isSet(output)) {
        *error = QStringLiteral("plot needs one log file and -o PICTURE");
        return false;
    }
    request->logFile = parser.positionalArguments().constFirst();
    request->picture = parser.value(output);
    if (!isTrendPictureName(request->picture)) {
        *error = QStringLiteral("%1: the picture's name must end in .png or .svg").arg(request->picture);
        return false;
    }
    if (parser.isSet(size) && !parseSize(parser.value(size), &request->options.size)) {
        *error = QStringLiteral("--size \"%1\" is not WIDTHxHEIGHT between 300x200 and 20000x20000")
                     .arg(parser.value(size));
        return false;
    }
    // A repeated --columns adds to the list and empty parts drop out: "a,,b" and then "c" give a,
    // b, c.
    for (const QString &names : parser.values(columns))
        request->columns += names.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The assignment inside the condition tests whether a time came back, not its value, so the
    // epoch itself, 0 ms, is accepted.
    if (parser.isSet(from) && !(request->options.fromMs = parseTimeOption(parser.value(from), QStringLiteral("--from"), error)))
        return false;
    if (parser.isSet(to) && !(request->options.toMs = parseTimeOption(parser.value(to), QStringLiteral("--to"), error)))
        return false;
    if (request->options.fromMs && request->options.toMs && *request->options.toMs <= *request->options.fromMs) {
        *error = QStringLiteral("--to must be later than --from");
        return false;
    }
    request->options.latency = parser.isSet(latency);
    return true;
}

// Builds the new list aside and puts it in place at the end, so an unknown name leaves the log's
// columns as they were. Panels follow the order of names, and a name given twice yields two.
bool selectColumns(RegisterLog *log, const QStringList &names, QString *error)
{
    if (names.isEmpty())
        return true;
    QList<LogColumn> selected;
    for (const QString &name : names) {
        const qsizetype index = log->columnNames().indexOf(name);
        if (index < 0) {
            *error = QStringLiteral("the log has no column \"%1\"; its columns are: %2")
                         .arg(name, log->columnNames().join(QStringLiteral(", ")));
            return false;
        }
        selected.append(log->columns.at(index));
    }
    log->columns = selected;
    return true;
}

// Counts by time alone, both ends included, so reads whose values all failed count too. It uses
// the same trendSpan as the scene, so the count fits what is drawn.
qsizetype readsInSpan(const RegisterLog &log, const TrendOptions &options)
{
    const TimeSpan span = trendSpan(log, options);
    return std::count_if(log.timesMs.begin(), log.timesMs.end(),
                         [span](qint64 t) { return t >= span.fromMs && t <= span.toMs; });
}

bool readLog(const PlotRequest &request, RegisterLog *log, QString *error)
{
    if (!readRegisterLogFile(request.logFile, log, error))
        return false;
    // Has to come before the span check: for an empty log trendSpan has no reads to take its
    // bounds from.
    if (log->readCount() == 0) {
        *error = QStringLiteral("%1 holds no reads yet: there is nothing to draw").arg(request.logFile);
        return false;
    }
    if (!selectColumns(log, request.columns, error))
        return false;
    if (log->columns.isEmpty() && !request.options.latency) {
        *error = QStringLiteral("%1 has no register columns; --latency draws the response time").arg(request.logFile);
        return false;
    }
    if (readsInSpan(*log, request.options) == 0) {
        *error = QStringLiteral("%1 holds no reads between --from and --to").arg(request.logFile);
        return false;
    }
    return true;
}
} // namespace

int runPlotCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    PlotRequest request;
    QString error;
    bool help = false;
    if (!parseRequest(arguments, &request, &error, &help)) {
        err << "quorvelctl plot: " << error << "\n\n" << Usage;
        return ExitBadInput;
    }
    // Help that was asked for goes to out with code 0, while the usage text after an error goes to
    // err.
    if (help) {
        out << Usage;
        return ExitDone;
    }
    RegisterLog log;
    if (!readLog(request, &log, &error)) {
        err << "quorvelctl plot: " << error << '\n';
        return ExitBadInput;
    }
    if (!writeTrendPicture(log, request.options, request.picture, &error)) {
        err << "quorvelctl plot: " << error << '\n';
        return ExitNotWritten;
    }
    out << request.picture << ": " << readsInSpan(log, request.options) << " reads drawn\n";
    return ExitDone;
}
