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
struct PlotRequest {
    QString logFile;
    QString picture;
    QStringList columns;
    TrendOptions options;
};

// NAME=LO:HI; the name is everything before the last '=', so it may hold
// one, as a register's name may.
bool parseLimits(const QString &text, QMap<QString, ValueLimits> *limits, QString *error)
{
    const qsizetype equals = text.lastIndexOf(QLatin1Char('='));
    const QStringList bounds = text.mid(equals + 1).split(QLatin1Char(':'));
    bool lowOk = false;
    bool highOk = false;
    const ValueLimits range{bounds.value(0).toDouble(&lowOk), bounds.value(1).toDouble(&highOk)};
    if (equals < 1 || bounds.size() != 2 || !lowOk || !highOk || !std::isfinite(range.low)
        || !std::isfinite(range.high)) {
        *error = QStringLiteral("--ylim \"%1\" is not NAME=LOW:HIGH, such as Temperature=60:70")
                     .arg(text);
        return false;
    }
    if (!(range.high > range.low)) {
        *error = QStringLiteral("--ylim \"%1\": HIGH must be greater than LOW").arg(text);
        return false;
    }
    limits->insert(text.left(equals), range);
    return true;
}

std::optional<qint64> parseTimeOption(const QString &text, const QString &option, QString *error)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        *error = QStringLiteral("%1 \"%2\" is not an ISO 8601 time such as 2026-12-14T22:00:00Z")
                     .arg(option, text);
        return std::nullopt;
    }
    if (time.timeSpec() == Qt::LocalTime) // no zone given: the log's own UTC
        time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

bool parseSize(const QString &text, QSize *size)
{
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
bool readColumnNames(const QString &text, QStringList *names, QString *error)
{
    const QByteArray utf8 = text.toUtf8();
    CsvRecordReader reader(utf8);
    std::vector<std::string_view> fields;
    if (!reader.next(&fields) && !reader.error().isEmpty()) {
        *error = QStringLiteral("--columns \"%1\": %2").arg(text, reader.error());
        return false;
    }
    for (std::string_view field : fields) {
        if (!field.empty())
            names->append(QString::fromUtf8(field.data(), qsizetype(field.size())));
    }
    return true;
}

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

// The request from parsed options; false with the reason for bad usage.
bool readRequest(const CommandParser &command, const PlotOptions &options, PlotRequest *request,
                 QString *error)
{
    const QCommandLineParser &parser = command.parser;
    if (!parser.isSet(options.output)) {
        *error = QStringLiteral("-o PICTURE is missing");
        return false;
    }
    request->logFile = command.positional().constFirst();
    request->picture = parser.value(options.output);
    if (!isTrendPictureName(request->picture)) {
        *error =
            QStringLiteral("%1: the picture's name must end in .png or .svg").arg(request->picture);
        return false;
    }
    if (parser.isSet(options.size)
        && !parseSize(parser.value(options.size), &request->options.size)) {
        *error = QStringLiteral("--size \"%1\" is not WIDTHxHEIGHT between 300x200 and 20000x20000")
                     .arg(parser.value(options.size));
        return false;
    }
    for (const QString &names : parser.values(options.columns)) {
        if (!readColumnNames(names, &request->columns, error))
            return false;
    }
    if (parser.isSet(options.from)
        && !(request->options.fromMs =
                 parseTimeOption(parser.value(options.from), QStringLiteral("--from"), error)))
        return false;
    if (parser.isSet(options.to)
        && !(request->options.toMs =
                 parseTimeOption(parser.value(options.to), QStringLiteral("--to"), error)))
        return false;
    if (request->options.fromMs && request->options.toMs
        && *request->options.toMs <= *request->options.fromMs) {
        *error = QStringLiteral("--to must be later than --from");
        return false;
    }
    request->options.latency = parser.isSet(options.latency);
    request->options.localTime = parser.isSet(options.local);
    request->options.logName = QFileInfo(request->logFile).fileName();
    for (const QString &limits : parser.values(options.ylim)) {
        if (!parseLimits(limits, &request->options.limits, error))
            return false;
    }
    return true;
}

// Every --ylim names a panel that is drawn.
bool checkLimitNames(const RegisterLog &log, const TrendOptions &options, QString *error)
{
    QStringList panels = log.columnNames();
    if (options.latency)
        panels.append(LatencyColumn);
    for (auto it = options.limits.cbegin(); it != options.limits.cend(); ++it) {
        if (!panels.contains(it.key())) {
            *error = QStringLiteral("--ylim names \"%1\", which is not drawn; the panels are: %2")
                         .arg(it.key(), panels.join(QStringLiteral(", ")));
            return false;
        }
    }
    return true;
}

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

qsizetype readsInSpan(const RegisterLog &log, const TrendOptions &options)
{
    return countReads(log, trendSpan(log, options)).reads;
}

bool readLog(const PlotRequest &request, RegisterLog *log, QString *error)
{
    if (!readRegisterLogFile(request.logFile, log, error))
        return false;
    if (log->readCount() == 0) {
        *error =
            QStringLiteral("%1 holds no reads yet: there is nothing to draw").arg(request.logFile);
        return false;
    }
    if (!selectColumns(log, request.columns, error))
        return false;
    if (log->columns.isEmpty() && !request.options.latency) {
        *error = QStringLiteral("%1 has no register columns; --latency draws the response time")
                     .arg(request.logFile);
        return false;
    }
    if (!checkLimitNames(*log, request.options, error))
        return false;
    if (!trendPanelsFit(*log, request.options, error)) {
        *error = QStringLiteral("%1: %2").arg(request.logFile, *error);
        return false;
    }
    if (readsInSpan(*log, request.options) == 0) {
        *error = QStringLiteral("%1 holds no reads between --from and --to").arg(request.logFile);
        return false;
    }
    return true;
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
    if (const auto stop = command.parse(arguments, 1, 1, console))
        return *stop;
    PlotRequest request;
    QString error;
    if (!readRequest(command, options, &request, &error))
        return usageError(console, QStringLiteral("plot"), error);
    RegisterLog log;
    if (!readLog(request, &log, &error)) {
        console.err << "quorvelctl plot: " << error << '\n';
        return ExitBadInput;
    }
    if (!writeTrendPicture(log, request.options, request.picture, &error)) {
        console.err << "quorvelctl plot: " << error << '\n';
        return ExitRefused;
    }
    const qsizetype reads = readsInSpan(log, request.options);
    if (command.json())
        console.out << QJsonDocument(QJsonObject{{QStringLiteral("picture"), request.picture},
                                                 {QStringLiteral("reads"), reads}})
                           .toJson(QJsonDocument::Compact)
                    << '\n';
    else
        console.out << request.picture << ": " << reads << " reads drawn\n";
    return ExitDone;
}
