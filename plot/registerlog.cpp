#include "registerlog.h"

#include "csv/csvrecordreader.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
constexpr double Missing = std::numeric_limits<double>::quiet_NaN();
constexpr std::string_view ReadOk = "ok";

QString text(std::string_view field)
{
    return QString::fromUtf8(field.data(), qsizetype(field.size()));
}

// An empty or non-numeric cell is a value that was not read.
double cellValue(std::string_view field)
{
    double value = Missing;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole cell must be a finite number: "12 V" stops early at the space, and "inf" parses
    // but cannot be drawn, so both become Missing.
    if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value))
        return Missing;
    return value;
}

// Does no bounds check; the caller must know that at + count lies within the field.
bool digits(std::string_view field, size_t at, size_t count, int *value)
{
    *value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (field[i] < '0' || field[i] > '9')
            return false;
        *value = *value * 10 + (field[i] - '0');
    }
    return true;
}

// Days from 1970-01-01 to a civil date (Howard Hinnant's algorithm).
qint64 daysFromCivil(int year, int month, int day)
{
    // January and February count to the year before, which puts the leap day at the end of the
    // counted year.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. For 1970-01-01 the year becomes 1969, era 4, year of
    // era 369 and day of year 306; the day of era is 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// Whether a civil date exists, by the rule QDate follows too, so that the
// fast path and QDateTime take the same dates: no year 0, no 31 February.
bool isRealDate(int year, int month, int day)
{
    static constexpr int MonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    // Every month has 28 days: most rows need no more.
    if (day <= 28)
        return true;
    const int last = month == 2 && QDate::isLeapYear(year) ? 29 : MonthDays[month - 1];
    return day <= last;
}

// The logger's own form, 2026-12-14T17:20:00.123Z, without building a
// QDateTime per row: a million rows would otherwise take seconds.
bool parseLoggerTime(std::string_view field, qint64 *msSinceEpoch)
{
    if (field.size() != 24 || field[4] != '-' || field[7] != '-' || field[10] != 'T'
        || field[13] != ':' || field[16] != ':' || field[19] != '.' || field[23] != 'Z')
        return false;
    int year, month, day, hour, minute, second, ms;
    if (!digits(field, 0, 4, &year) || !digits(field, 5, 2, &month) || !digits(field, 8, 2, &day)
        || !digits(field, 11, 2, &hour) || !digits(field, 14, 2, &minute)
        || !digits(field, 17, 2, &second) || !digits(field, 20, 3, &ms))
        return false;
    if (!isRealDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return false;
    *msSinceEpoch = ((daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60000LL
                    + second * 1000LL + ms;
    return true;
}

bool parseTime(std::string_view field, qint64 *msSinceEpoch)
{
    if (parseLoggerTime(field, msSinceEpoch))
        return true;
    // The slower path for other ISO 8601 forms. A UTC offset in the text is taken into account; a
    // time without one is read as local time.
    QDateTime time = QDateTime::fromString(text(field), Qt::ISODateWithMs);
    if (!time.isValid())
        return false;
    *msSinceEpoch = time.toMSecsSinceEpoch();
    return true;
}

// Entry k of valueFields belongs to log->columns[k]; readHeader extends both together.
struct ColumnPlan {
    std::vector<int> valueFields; // field index of each value column
    int fieldCount = 0;
};

QStringList texts(const std::vector<std::string_view> &fields)
{
    QStringList result;
    for (std::string_view field : fields)
        result.append(text(field));
    return result;
}

bool readHeader(const std::vector<std::string_view> &header, RegisterLog *log, ColumnPlan *plan,
                RegisterLogError *error)
{
    const QStringList &leading = registerLogLeadingColumns();
    for (qsizetype i = 0; i < leading.size(); ++i) {
        if (size_t(i) >= header.size() || text(header[size_t(i)]) != leading[i]) {
            error->message = QStringLiteral("not a register log: the first line must start with %1")
                                 .arg(leading.join(QLatin1Char(',')));
            return false;
        }
    }
    for (size_t i = size_t(leading.size()); i < header.size(); ++i) {
        // Compared with the last column kept, so a raw column is recognised only directly after
        // its value column. Its field still counts in fieldCount.
        const QString name = text(header[i]);
        // The hexadecimal bytes beside a value are not drawn.
        if (!log->columns.isEmpty() && name == rawColumnName(log->columns.last().name))
            continue;
        // Types are indexed by value column, not by header field. A column without a type gets an
        // empty string and so is not an integer.
        const QString type = log->source.types.value(log->columns.size());
        log->columns.append({name, {}, type == QLatin1String("int")});
        plan->valueFields.push_back(int(i));
    }
    plan->fieldCount = int(header.size());
    return true;
}

bool readRow(const std::vector<std::string_view> &fields, const ColumnPlan &plan, RegisterLog *log,
             RegisterLogError *error)
{
    // The count and the time are checked before anything is stored, so a rejected row leaves all
    // series equally long. The count also keeps the indices of the plan within the row.
    if (int(fields.size()) != plan.fieldCount) {
        error->message = QStringLiteral("%1 fields where the header has %2")
                             .arg(fields.size())
                             .arg(plan.fieldCount);
        return false;
    }
    qint64 time = 0;
    if (!parseTime(fields[0], &time)) {
        error->message = QStringLiteral("\"%1\" is not an ISO 8601 time").arg(text(fields[0]));
        return false;
    }
    log->timesMs.push_back(time);
    log->responseMs.push_back(cellValue(fields[1]));
    // Any status but the exact text "ok" marks the read as failed, though its cells are still
    // stored where they are numbers.
    log->failed.push_back(fields[2] != ReadOk);
    for (size_t k = 0; k < plan.valueFields.size(); ++k)
        log->columns[qsizetype(k)].values.push_back(cellValue(fields[size_t(plan.valueFields[k])]));
    return true;
}

// Growing a million-row series step by step would copy it many times over.
// A row holds a comma between each two of its fields, so the text cannot hold
// more rows than that allows: blank lines under a header of many columns
// must not reserve columns times lines.
void reserveRows(RegisterLog *log, const QByteArray &text, const ColumnPlan &plan)
{
    const qsizetype lines = std::count(text.begin(), text.end(), '\n');
    // With 11 fields a row holds at least 10 commas, so 5000 bytes with 1000 line ends reserve 500
    // rows, not 1000. qMax avoids a division by zero for a single field.
    const size_t rows = size_t(std::min(lines, text.size() / qMax(1, plan.fieldCount - 1)));
    log->timesMs.reserve(rows);
    log->responseMs.reserve(rows);
    log->failed.reserve(rows);
    for (LogColumn &column : log->columns)
        column.values.reserve(rows);
}

bool isBlank(const std::vector<std::string_view> &fields)
{
    // The reader returns an empty line as one empty field; a line of commas alone has more fields
    // and is not blank.
    return fields.size() == 1 && fields[0].empty();
}
} // namespace

QStringList RegisterLog::columnNames() const
{
    QStringList names;
    for (const LogColumn &column : columns)
        names.append(column.name);
    return names;
}

bool parseRegisterLog(const QByteArray &text, RegisterLog *log, RegisterLogError *error)
{
    *log = {};
    CsvRecordReader reader(text);
    std::vector<std::string_view> fields;
    ColumnPlan plan;
    bool headerRead = false; // an empty file is an empty log, not a malformed one
    while (reader.next(&fields)) {
        // Set ahead of the checks, so readHeader and readRow need to fill in only the message.
        error->line = reader.recordLine();
        if (isBlank(fields))
            continue;
        if (!headerRead) {
            // Tried only until the header is found; after that every record that is not blank must
            // be a row.
            if (readRegisterLogSource(texts(fields), &log->source))
                continue;
            if (!readHeader(fields, log, &plan, error))
                return false;
            // Has to follow readHeader, which creates the columns and the field count used here.
            reserveRows(log, text, plan);
            headerRead = true;
            continue;
        }
        if (!readRow(fields, plan, log, error))
            return false;
    }
    // next() returns false both at the end and on a CSV error, and only the message tells them
    // apart. The line is fetched again because the record that failed never reached the loop body.
    error->line = reader.recordLine();
    error->message = reader.error();
    return error->message.isEmpty();
}
