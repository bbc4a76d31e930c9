// The one CSV reader: splits text into records of fields, commas between
// them, a quoted field holding commas, line ends and doubled quotes, and keeps
// the line on which each record starts for error messages. Two dialects: the
// register log's RFC 4180 and the tables people write in a spreadsheet.
#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class CsvRecordReader
{
public:
    enum class Dialect {
        // RFC 4180 as quorvelctl writes it: a field is its bytes exactly, CR LF
        // or LF ends a line, and anything else is an error.
        Strict,
        // As spreadsheets write it: the spaces around a field, inside its
        // quotes too, are no part of it (the reader leaves them for the caller
        // to trim), a quote inside a field that does not start with one is
        // text, a CR alone is a space, CR LF in a quoted field is LF, and
        // blank lines and lines beginning with # are no records.
        Spreadsheet,
    };

    explicit CsvRecordReader(const QByteArray &text, Dialect dialect = Dialect::Strict);

    // Fills the next record's fields; false at the end of the text or on an
    // error (then error() is not empty). Views stay valid until the next call.
    bool next(std::vector<std::string_view> *fields);
    int recordLine() const { return m_recordLine; }
    const QString &error() const { return m_error; }
    // After an error: leaves the rest of its line and reads on from the next.
    void skipBadRecord();

private:
    void skipBlankAndCommentLines();
    size_t lineEnd() const;
    void passLine(size_t end);
    size_t afterSpaces(size_t at) const;
    template <Dialect D> bool nextRecord(std::vector<std::string_view> *fields);
    template <Dialect D> bool readQuotedField(std::vector<std::string_view> *fields);
    template <Dialect D> bool readPlainField(std::vector<std::string_view> *fields);
    // A spreadsheet's spaces after a closing quote, then the field's end.
    bool spacesToEndOfField();
    bool endOfField(bool *endOfRecord);

    std::string_view m_text;
    Dialect m_dialect;
    size_t m_position = 0;
    int m_line = 1;
    int m_recordLine = 1;
    QString m_error;
    std::deque<std::string> m_unquoted; // fields that held "" or line ends
};
