#include "registers/registerlogtarget.h"

#include "registers/registerlogwriter.h"
#include "standardstream.h"

#include "csv/csvrecordreader.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The search for the last line end reads this much at a time from the end, so a long log need not
// be read whole.
constexpr qint64 TailChunk = 64 * 1024;

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The fields of one CSV line; nothing, with the reason, when it is no CSV.
std::optional<QStringList> csvLineFields(const QByteArray &line, QString *error)
{
    CsvRecordReader reader(line);
    std::vector<std::string_view> views;
    if (!reader.next(&views)) {
        *error = reader.error();
        return std::nullopt;
    }
    // The views are copied into strings of their own before the reader goes out of scope.
    QStringList fields;
    for (const std::string_view view : views)
        fields << QString::fromUtf8(view.data(), qsizetype(view.size()));
    return fields;
}

// The size of the file up to its last line end: what a crash left whole.
qint64 completeLinesSize(QFile &file)
{
    // Returns -1 when a seek fails and 0 when there is no line end at all. With the last line end
    // at offset 79 of a 100-byte file, the result is 80.
    qint64 end = file.size();
    while (end > 0) {
        // The start is held at 0 for the last, smaller chunk: a file of 70000 bytes is searched
        // from 4464 and then, if need be, from 0 to 4464.
        const qint64 start = std::max<qint64>(0, end - TailChunk);
        if (!file.seek(start))
            return -1;
        const qsizetype newline = file.read(end - start).lastIndexOf('\n');
        if (newline >= 0)
            return start + newline + 1;
        end = start;
    }
    return 0;
}

// How the log's source line differs from this run's source: reads of two
// Converters, of two units, or of registers of other types in one log would
// be drawn as one, under a first line that misdescribes some of them. What
// an older log's line does not say is not compared. Empty when they agree.
QString sourceDifference(const QByteArray &logLine, const RegisterLogSource &source)
{
    QString error;
    const std::optional<QStringList> fields = csvLineFields(logLine, &error);
    RegisterLogSource logged;
    if (!fields || !readRegisterLogSource(*fields, &logged))
        return QString();
    const auto differs = [](const QString &inLog, const QString &inRun) {
        return !inLog.isEmpty() && inLog != inRun;
    };
    if (differs(logged.converter, source.converter))
        return QStringLiteral("cannot append: the log holds reads of %1, this run reads %2")
            .arg(logged.converter, source.converter);
    if (differs(logged.unit, source.unit))
        return QStringLiteral("cannot append: the log holds reads of unit %1, this run reads "
                              "unit %2")
            .arg(logged.unit, source.unit);
    const QString loggedTypes = logged.types.join(QLatin1Char(' '));
    const QString types = source.types.join(QLatin1Char(' '));
    if (differs(loggedTypes, types))
        return QStringLiteral("cannot append: the log's registers are of types %1, this run's "
                              "of types %2")
            .arg(quoted(loggedTypes), quoted(types));
    return QString();
}

// The log's beginning checked, and a row cut short removed; false with the
// reason otherwise.
bool prepareAppend(OpenedLog &log, const RegisterLogSource &source, const QStringList &header,
                   QString *error)
{
    QFile &file = *log.file;
    // Returning false with *error still empty marks a failure of the file itself; openFile then
    // fills in the file's own message.
    if (!file.seek(0))
        return false;
    QByteArray sourceLine;
    QByteArray headerLine = file.readLine();
    // The source line is optional. When the first line is a whole one starting with '#', the
    // header is expected on the line after it.
    if (headerLine.startsWith('#') && headerLine.endsWith('\n')) {
        sourceLine = headerLine;
        headerLine = file.readLine();
    }
    if (!headerLine.endsWith('\n')) {
        // No whole header: at most a beginning cut short, which is written again
        // (logs began with the header before they named their Converter).
        const QByteArray held = sourceLine + headerLine;
        // Built with the same csvRecord and line end that the writer uses, so the fragment in the
        // file can be compared byte by byte as a prefix.
        const QByteArray beginning =
            csvRecord(registerLogSourceFields(source)) + "\r\n" + csvRecord(header);
        if (!beginning.startsWith(held) && !csvRecord(header).startsWith(held)) {
            *error = QStringLiteral("cannot append: it holds no whole line, and what it holds is "
                                    "not this run's header");
            return false;
        }
        // The fragment is discarded and the caller told to write both opening lines again from
        // offset 0.
        log.needsHeader = true;
        return file.resize(0) && file.seek(0);
    }
    *error = sourceDifference(sourceLine, source);
    if (!error->isEmpty())
        return false;
    *error = headerDifference(headerLine.trimmed(), header);
    if (!error->isEmpty()) {
        error->prepend(QStringLiteral("cannot append: "));
        return false;
    }
    log.needsHeader = false;
    // The header line is known to end in a line end by now, so the cut falls behind it at the
    // earliest.
    const qint64 whole = completeLinesSize(file);
    log.droppedBytes = file.size() - whole;
    // A failed search (-1) stops here before resize is reached. Otherwise 80 whole bytes of 100
    // cut the file to 80, with 20 counted as dropped, and writing goes on from there.
    return whole >= 0 && (whole == file.size() || file.resize(whole)) && file.seek(whole);
}

std::optional<OpenedLog> openFile(const QString &name, ExistingLog existing,
                                  const RegisterLogSource &source, const QStringList &header,
                                  QString *error)
{
    // The other members keep their defaults, so a header is due unless prepareAppend finds one.
    OpenedLog log{std::make_unique<QFile>(name)};
    const QFileInfo info(name);
    // Only a regular file holds reads that could be lost; a FIFO or a device
    // is written as it is.
    const bool existingLog = info.exists() && info.isFile() && info.size() > 0;
    if (existingLog && existing == ExistingLog::Refuse) {
        *error = QStringLiteral("the log exists already; --append adds to it, --overwrite "
                                "replaces it");
        return std::nullopt;
    }
    // Appending needs read access too, since the log's beginning is checked first. NewOnly makes
    // the open fail if a file of that name appears after the check above. An empty regular file
    // takes the Truncate path even with Append and so gets a header like a new log.
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (existingLog && existing == ExistingLog::Append)
        mode = QIODevice::ReadWrite | QIODevice::Append;
    else if (!info.exists())
        mode |= QIODevice::NewOnly;
    else if (info.isFile())
        mode |= QIODevice::Truncate;
    if (!log.file->open(mode)) {
        *error = QStringLiteral("cannot write the log: %1").arg(log.file->errorString());
        return std::nullopt;
    }
    if ((mode & QIODevice::Append) && !prepareAppend(log, source, header, error)) {
        // An empty message means that seeking or resizing failed, not that the log was found
        // unsuitable.
        if (error->isEmpty())
            *error = QStringLiteral("cannot append: %1").arg(log.file->errorString());
        return std::nullopt;
    }
    return log;
}

} // namespace

std::optional<OpenedLog> openRegisterLog(const QString &name, ExistingLog existing,
                                         const RegisterLogSource &source, const QStringList &header,
                                         QString *error)
{
    if (!namesStandardStream(name))
        return openFile(name, existing, source, header, error);
    // Standard output has no earlier content to check, so `existing` plays no part and needsHeader
    // stays true.
    OpenedLog log{std::make_unique<QFile>()};
    if (!openStandardOutput(*log.file)) {
        *error = QStringLiteral("cannot write the log: %1").arg(log.file->errorString());
        return std::nullopt;
    }
    return log;
}

// Reports the first difference: names are compared over the columns both sides have, and the
// column counts count only when those agree. A log with a,b against a run with a,c gives: column 2
// is "b" in the log, "c" in this run.
QString headerDifference(const QByteArray &logHeader, const QStringList &header)
{
    QString error;
    const std::optional<QStringList> fields = csvLineFields(logHeader, &error);
    if (!fields)
        return QStringLiteral("its first line is no CSV header (%1)").arg(error);
    const qsizetype shared = std::min(fields->size(), header.size());
    for (qsizetype i = 0; i < shared; ++i)
        if (fields->at(i) != header.at(i))
            return QStringLiteral("column %1 is %2 in the log, %3 in this run")
                .arg(i + 1)
                .arg(quoted(fields->at(i)), quoted(header.at(i)));
    if (header.size() > shared)
        return QStringLiteral("this run writes a column %1 %2 that the log does not have")
            .arg(shared + 1)
            .arg(quoted(header.at(shared)));
    if (fields->size() > shared)
        return QStringLiteral("the log has a column %1 %2 that this run does not write")
            .arg(shared + 1)
            .arg(quoted(fields->at(shared)));
    return QString();
}
