/*
 * Walks once through the text with m_position. For each field, next() calls the quoted or the
 * plain reader, then endOfField, which consumes the separator and tells whether the record is
 * complete. Plain fields are views into the text, quoted ones views into m_unquoted.
 */
#include "csvrecordreader.h"

// Only a view is kept, so the bytes must outlive the reader and stay unchanged.
CsvRecordReader::CsvRecordReader(const QByteArray &text)
    : m_text(text.constData(), size_t(text.size()))
{}

bool CsvRecordReader::next(std::vector<std::string_view> *fields)
{
    fields->clear();
    m_unquoted.clear();
    if (m_position >= m_text.size())
        return false;
    // Saved before the fields are read, because line ends inside quotes move m_line on.
    m_recordLine = m_line;
    for (;;) {
        // After a comma that ends the text, the plain reader still runs and adds the empty last
        // field.
        const bool ok = m_position < m_text.size() && m_text[m_position] == '"'
                            ? readQuotedField(fields)
                            : readPlainField(fields);
        if (!ok)
            return false;
        bool endOfRecord = false;
        if (!endOfField(&endOfRecord))
            return false;
        if (endOfRecord)
            return true;
    }
}

bool CsvRecordReader::readPlainField(std::vector<std::string_view> *fields)
{
    const size_t start = m_position;
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        if (c == ',' || c == '\n' || c == '\r')
            break;
        if (c == '"') {
            m_error = QStringLiteral("a double quote inside a field that does not start with one");
            return false;
        }
        ++m_position;
    }
    fields->push_back(m_text.substr(start, m_position - start));
    return true;
}

bool CsvRecordReader::readQuotedField(std::vector<std::string_view> *fields)
{
    // A deque keeps its elements in place as it grows, so views of earlier fields in this record
    // stay valid.
    std::string &field = m_unquoted.emplace_back();
    ++m_position; // the opening quote
    for (;;) {
        const size_t quote = m_text.find('"', m_position);
        if (quote == std::string_view::npos) {
            m_error = QStringLiteral("a quoted field is not closed");
            return false;
        }
        const std::string_view part = m_text.substr(m_position, quote - m_position);
        for (char c : part)
            m_line += c == '\n';
        field.append(part);
        m_position = quote + 1;
        // A doubled quote stands for one quote and the field goes on: "a""b" is read as a"b.
        if (m_position < m_text.size() && m_text[m_position] == '"') {
            field.push_back('"');
            ++m_position;
            continue;
        }
        fields->push_back(field);
        return true;
    }
}

bool CsvRecordReader::endOfField(bool *endOfRecord)
{
    if (m_position >= m_text.size()) {
        *endOfRecord = true;
        return true;
    }
    const char c = m_text[m_position];
    if (c == ',') {
        ++m_position;
        return true;
    }
    // A carriage return is skipped only before a line feed; on its own it ends in the error below.
    if (c == '\r' && m_position + 1 < m_text.size() && m_text[m_position + 1] == '\n')
        ++m_position;
    if (m_text[m_position] == '\n') {
        ++m_position;
        ++m_line;
        *endOfRecord = true;
        return true;
    }
    m_error = QStringLiteral("a field is followed by neither a comma nor a line end");
    return false;
}
