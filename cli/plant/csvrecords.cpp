#include "plant/csvrecords.h"

namespace {

const QChar Quote(QLatin1Char('"'));
const QChar Comma(QLatin1Char(','));
const QChar LineBreak(QLatin1Char('\n'));

class CsvCursor
{
public:
    explicit CsvCursor(const QString &text) : text(text) {}

    bool atEnd() const { return at >= text.size(); }
    int line() const { return lineNumber; }

    // Passes a blank or comment line; false at any other line.
    bool skipsLine()
    {
        const qsizetype end = lineEnd();
        const QString content = text.mid(at, end - at);
        // The # must be the line's first character: with a space before it the line is read as a
        // record.
        if (!content.trimmed().isEmpty() && !content.startsWith(QLatin1Char('#')))
            return false;
        passLine(end);
        return true;
    }

    // The fields of the record at the cursor, which then stands at the next
    // one; nothing but *error when it cannot be read.
    QStringList record(QString *error)
    {
        QStringList fields;
        for (;;) {
            // A comma is followed by one more field, so "a," gives two fields, the second empty,
            // even at the end of the text.
            fields << field(error);
            if (!error->isEmpty()) {
                passLine(lineEnd());
                return {};
            }
            if (atEnd() || text.at(at) == LineBreak) {
                passLine(at);
                return fields;
            }
            ++at; // the comma
        }
    }

private:
    qsizetype lineEnd() const
    {
        const qsizetype end = text.indexOf(LineBreak, at);
        return end < 0 ? text.size() : end;
    }

    void passLine(qsizetype end)
    {
        // On a last line without a line break this goes one past the end, which atEnd takes as the
        // end too.
        at = end + 1;
        ++lineNumber;
    }

    bool atSpace() const { return !atEnd() && text.at(at) != LineBreak && text.at(at).isSpace(); }

    void skipSpaces()
    {
        while (atSpace())
            ++at;
    }

    // Spaces around a field, inside its quotes too, are no part of it: no
    // value of a configuration begins or ends with one.
    QString field(QString *error)
    {
        skipSpaces();
        if (atEnd() || text.at(at) != Quote) {
            const qsizetype start = at;
            while (!atEnd() && text.at(at) != Comma && text.at(at) != LineBreak)
                ++at;
            return text.mid(start, at - start).trimmed();
        }
        return quoted(error).trimmed();
    }

    QString quoted(QString *error)
    {
        QString value;
        for (++at; !atEnd(); ++at) {
            const QChar c = text.at(at);
            if (c == Quote && at + 1 < text.size() && text.at(at + 1) == Quote) {
                value += Quote;
                ++at;
            } else if (c == Quote) {
                ++at;
                skipSpaces();
                if (!atEnd() && text.at(at) != Comma && text.at(at) != LineBreak)
                    *error = QStringLiteral("text after the closing quote of a field");
                return value;
            } else {
                lineNumber += c == LineBreak;
                value += c;
            }
        }
        *error = QStringLiteral("a quoted field is not closed");
        return value;
    }

    // Refers to the caller's text, which must outlive the cursor.
    const QString &text;
    qsizetype at = 0;
    int lineNumber = 1;
};

} // namespace

QList<CsvRecord> csvRecords(const QString &text, QStringList *errors)
{
    // Spreadsheets end lines with CR LF and may begin with a byte order mark.
    QString lines = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QList<CsvRecord> records;
    CsvCursor cursor(lines);
    while (!cursor.atEnd()) {
        // Taken before the record is read, as a quoted field may move the line number on.
        const int line = cursor.line();
        if (cursor.skipsLine())
            continue;
        QString error;
        const QStringList fields = cursor.record(&error);
        if (error.isEmpty())
            records.append({line, fields});
        else
            errors->append(QStringLiteral("%1: %2").arg(line).arg(error));
    }
    return records;
}
