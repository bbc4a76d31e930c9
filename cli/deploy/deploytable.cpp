/*
 * Turns CSV text into rows of typed values. The header is checked first, and the rows rely on it:
 * each column after the address is then known to be a field, and its type decides how the cells
 * below are read. Faults go to the caller's list as they are found, and reading carries on past a
 * bad row so that one run shows them all. Rows are returned only if that list has not grown.
 */
#include "deploy/deploytable.h"

#include "addressargument.h"
#include "plant/planttargets.h"

#include "csv/csvrecords.h"
#include "link/settingsrecord.h"

#include <QHash>

#include <algorithm>

namespace {

const QString AddressColumn = QStringLiteral("address");

// The header's faults: address first, then fields of the template, each once.
// The versions are facts about the Converter, no fields: no row sets them.
QStringList headerFaults(const QStringList &columns, const QJsonObject &templateDocument)
{
    QStringList faults;
    // value(0) gives an empty string for an empty list, so a header without columns is reported
    // here instead of read out of range.
    if (columns.value(0) != AddressColumn)
        faults << QStringLiteral("the first column must be \"address\", not \"%1\"")
                      .arg(columns.value(0));
    for (qsizetype i = 1; i < columns.size(); ++i) {
        const QString &column = columns.at(i);
        // indexOf finds the first use of a name. In "address,mode,mode" the column at 2 is found
        // at 1, so only the repeat is faulted.
        if (columns.indexOf(column) < i)
            faults << QStringLiteral("column \"%1\" is given twice").arg(column);
        else if (column == AddressColumn)
            faults << QStringLiteral("\"address\" must be the first column");
        else if (!templateDocument.contains(column) || !RecordField::find(column))
            faults << QStringLiteral("unknown column \"%1\": not a field of the configuration")
                          .arg(column);
    }
    return faults;
}

// Plain decimal digits: the one way a table writes a number, so that a cell
// means the same whatever its field.
bool isDigits(const QString &cell)
{
    return !cell.isEmpty() && std::all_of(cell.cbegin(), cell.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Expects text that isDigits accepted. Leading zeros vanish: "007" becomes 7.
QJsonValue number(const QString &digits)
{
    const double value = digits.toDouble();
    // Whole numbers as get writes them, so that they compare equal.
    if (value < 1e15)
        return QJsonValue(qint64(value));
    return QJsonValue(value);
}

// Told by the type of the record member that holds the field: address bytes and byte arrays are
// written as strings.
bool isText(const RecordField::Field &field)
{
    return std::holds_alternative<AddressBytes SettingsRecord::*>(field.member)
           || std::holds_alternative<QByteArray SettingsRecord::*>(field.member);
}

// A cell as a value of its field in the document; nothing when the field
// cannot take it. A named field takes a name or a code, which the
// configuration's rules then judge.
std::optional<QJsonValue> typedValue(const RecordField::Field &field, const QString &cell)
{
    // Comes before the digits test, so that a text cell such as "1234" stays a string and does not
    // become a number.
    if (isText(field))
        return QJsonValue(cell);
    // Flags and named fields pass here too, so a flag given as 1 becomes the number 1, not true.
    if (isDigits(cell))
        return number(cell);
    if (field.meaning == RecordField::Meaning::Flag
        && (cell == QLatin1String("true") || cell == QLatin1String("false")))
        return QJsonValue(cell == QLatin1String("true"));
    if (field.meaning == RecordField::Meaning::Named)
        return QJsonValue(cell);
    return std::nullopt;
}

// Needs only two answers, since typedValue refuses no cell of a text or named field.
QString typeName(const RecordField::Field &field)
{
    return field.meaning == RecordField::Meaning::Flag
               ? QStringLiteral("true, false or a code in decimal digits")
               : QStringLiteral("a whole number in decimal digits");
}

// Reads one table. readHeader must succeed before row is called, as row looks cells up by the
// header's columns.
class TableReader
{
public:
    TableReader(const QString &name, const QJsonObject &templateDocument, QStringList *errors)
        : name(name), templateDocument(templateDocument), errors(errors)
    {}

    bool readHeader(const CsvRecord &header)
    {
        columns = header.fields;
        const QStringList faults = headerFaults(columns, templateDocument);
        for (const QString &fault : faults)
            fail(header.line, fault);
        return faults.isEmpty();
    }

    std::optional<DeployRow> row(const CsvRecord &record)
    {
        // Must come first: the address and the loop below index the cells by the header's columns.
        if (record.fields.size() != columns.size()) {
            fail(record.line, QStringLiteral("%1 field(s), but the header has %2")
                                  .arg(record.fields.size())
                                  .arg(columns.size()));
            return std::nullopt;
        }
        // The list may already hold faults of other rows, so growth, not emptiness, tells whether
        // this row is good.
        const qsizetype faultsBefore = errors->size();
        DeployRow row{record.line, address(record), {}};
        for (qsizetype i = 1; i < columns.size(); ++i) {
            // Dereferenced without a test because readHeader has refused any column that find does
            // not know.
            const RecordField::Field &field = *RecordField::find(columns.at(i));
            if (const auto value = typedValue(field, record.fields.at(i)))
                row.values.insert(columns.at(i), *value);
            else
                fail(record.line, QStringLiteral("%1: must be %2, not \"%3\"")
                                      .arg(columns.at(i), typeName(field), record.fields.at(i)));
        }
        if (errors->size() != faultsBefore)
            return std::nullopt;
        return row;
    }

    void fail(int line, const QString &reason)
    {
        errors->append(QStringLiteral("%1:%2: %3").arg(name).arg(line).arg(reason));
    }

private:
    // Returns a null address for a bad cell. That never leaves the reader, because the fault added
    // here makes row give nothing.
    QHostAddress address(const CsvRecord &record)
    {
        const QString &text = record.fields.constFirst();
        const std::optional<QHostAddress> address = converterAddress(text);
        if (!address) {
            fail(record.line, notAnAddressMessage(AddressColumn, text));
            return {};
        }
        // Keyed by the parsed address rather than the cell's text. The first line is kept, so a
        // third use is still reported against the first.
        const QString key = address->toString();
        if (lines.contains(key))
            fail(record.line,
                 QStringLiteral("address %1 is given on line %2 already").arg(key).arg(lines[key]));
        else
            lines.insert(key, record.line);
        return *address;
    }

    const QString &name;
    const QJsonObject &templateDocument;
    QStringList *errors;
    QStringList columns;
    // The line of each address so far.
    QHash<QString, int> lines;
};

} // namespace

std::optional<QList<DeployRow>> readDeployTable(const QString &name, const QString &text,
                                                const QJsonObject &templateDocument,
                                                QStringList *errors)
{
    const qsizetype faultsBefore = errors->size();
    QStringList faults;
    QList<CsvRecord> records = csvRecords(text, &faults);
    for (const QString &fault : faults)
        errors->append(QStringLiteral("%1:%2").arg(name, fault));
    TableReader reader(name, templateDocument, errors);
    // takeFirst also removes the header, leaving only Converters to be counted below. A bad header
    // stops here, since no cell could be typed; an empty table goes on to be reported as holding
    // no Converter.
    if (!records.isEmpty() && !reader.readHeader(records.takeFirst()))
        return std::nullopt;
    QList<DeployRow> rows;
    for (const CsvRecord &record : records)
        if (const std::optional<DeployRow> row = reader.row(record))
            rows.append(*row);
    if (records.isEmpty())
        errors->append(QStringLiteral("%1: holds no Converter").arg(name));
    // Counts the bad rows too; exactly MostTargets is still accepted.
    if (records.size() > MostTargets)
        errors->append(QStringLiteral("%1: more than %2 Converters").arg(name).arg(MostTargets));
    if (errors->size() != faultsBefore)
        return std::nullopt;
    return rows;
}
