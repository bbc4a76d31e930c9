// Splits RFC 4180 text into records of fields, CRLF or LF line ends, and
// keeps the line on which each record starts for error messages.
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
    explicit CsvRecordReader(const QByteArray &text);

    // Fills the next record's fields; false at the end of the text or on an
    // error (then error() is not empty). Views stay valid until the next call.
    bool next(std::vector<std::string_view> *fields);
    int recordLine() const { return m_recordLine; }
    const QString &error() const { return m_error; }

private:
    bool readQuotedField(std::vector<std::string_view> *fields);
    bool readPlainField(std::vector<std::string_view> *fields);
    bool endOfField(bool *endOfRecord);

    std::string_view m_text;
    size_t m_position = 0;
    int m_line = 1;
    int m_recordLine = 1;
    QString m_error;
    std::deque<std::string> m_unquoted; // fields that held "" or line ends
};
