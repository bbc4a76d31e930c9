/*
 * Walks once through the text, handing out one record per next() call as views of its fields.
 * Plain fields point into the caller's text, quoted ones into m_unquoted, where their doubled
 * quotes are resolved. m_position and m_line move together: code that steps over a line feed must
 * also count it, or later error messages name the wrong line. After an error the caller must call
 * skipBadRecord() before the next next().
 */
#include "csvrecordreader.h"

#include "csvspace.h"

#include <algorithm>

namespace {

// A quoted field's text, CR LF as LF: a spreadsheet's line end inside a cell.
void appendWithoutCr(std::string &field, std::string_view part)
{
    // Drops a CR only when an LF follows: "a", CR, LF, "b" becomes "a", LF, "b", while a lone CR
    // stays.
    for (size_t i = 0; i < part.size(); ++i)
        if (part[i] != '\r' || i + 1 == part.size() || part[i + 1] != '\n')
            field.push_back(part[i]);
}

} // namespace

// The text is viewed, not copied, so the QByteArray must outlive the reader and stay unchanged.
CsvRecordReader::CsvRecordReader(const QByteArray &text, Dialect dialect)
    : m_text(text.constData(), size_t(text.size())), m_dialect(dialect)
{}

bool CsvRecordReader::next(std::vector<std::string_view> *fields)
{
    fields->clear();
    // This ends the life of the previous record's quoted fields.
    m_unquoted.clear();
    // One choice a record: the register log's records, millions of them,
    // take the plain path alone.
    return m_dialect == Dialect::Strict ? nextRecord<Dialect::Strict>(fields)
                                        : nextRecord<Dialect::Spreadsheet>(fields);
}

// Each round reads one field and then its separator. After the comma of "a," at the end of the
// text a further round adds an empty field, so the record has two. In the Strict dialect an empty
// line is a record with one empty field.
template <CsvRecordReader::Dialect D>
bool CsvRecordReader::nextRecord(std::vector<std::string_view> *fields)
{
    if constexpr (D == Dialect::Spreadsheet)
        skipBlankAndCommentLines();
    if (m_position >= m_text.size())
        return false;
    m_recordLine = m_line;
    for (;;) {
        if constexpr (D == Dialect::Spreadsheet)
            m_position = afterSpaces(m_position);
        const bool quoted = m_position < m_text.size() && m_text[m_position] == '"';
        if (!(quoted ? readQuotedField<D>(fields) : readPlainField<D>(fields)))
            return false;
        if constexpr (D == Dialect::Spreadsheet)
            if (quoted && !spacesToEndOfField())
                return false;
        bool endOfRecord = false;
        if (!endOfField(&endOfRecord))
            return false;
        if (endOfRecord)
            return true;
    }
}

void CsvRecordReader::skipBadRecord()
{
    // next() does not reset the error itself, so without this the end of the text would look like
    // another failure.
    m_error.clear();
    passLine(lineEnd());
}

void CsvRecordReader::skipBlankAndCommentLines()
{
    while (m_position < m_text.size()) {
        const size_t end = lineEnd();
        // A # counts only as the line's first byte; with a space before it the line is a record.
        // afterSpaces() stops at a line feed, so it reaches `end` only on a blank line.
        if (m_text[m_position] != '#' && afterSpaces(m_position) != end)
            return;
        passLine(end);
    }
}

size_t CsvRecordReader::lineEnd() const
{
    const size_t end = m_text.find('\n', m_position);
    return end == std::string_view::npos ? m_text.size() : end;
}

void CsvRecordReader::passLine(size_t end)
{
    // The last line may have no line feed, and then end + 1 would lie past the text.
    m_position = std::min(end + 1, m_text.size());
    ++m_line;
}

size_t CsvRecordReader::afterSpaces(size_t at) const
{
    while (at < m_text.size()) {
        const size_t bytes = csvSpaceBytes(m_text, at);
        if (bytes == 0)
            break;
        at += bytes;
    }
    return at;
}

template <CsvRecordReader::Dialect D>
bool CsvRecordReader::readPlainField(std::vector<std::string_view> *fields)
{
    const size_t start = m_position;
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        if (c == ',' || c == '\n')
            break;
        if constexpr (D == Dialect::Strict) {
            // Leaves the CR to endOfField(), which accepts it only before an LF.
            if (c == '\r')
                break;
            if (c == '"') {
                m_error =
                    QStringLiteral("a double quote inside a field that does not start with one");
                return false;
            }
        }
        ++m_position;
    }
    fields->push_back(m_text.substr(start, m_position - start));
    return true;
}

template <CsvRecordReader::Dialect D>
bool CsvRecordReader::readQuotedField(std::vector<std::string_view> *fields)
{
    // Views of earlier fields point into these strings; a deque does not move its elements when it
    // grows at the end, as a vector would.
    std::string &field = m_unquoted.emplace_back();
    ++m_position; // the opening quote
    for (;;) {
        const size_t quote = m_text.find('"', m_position);
        if (quote == std::string_view::npos) {
            // With no closing quote in sight, the rest of the text belongs to this field, so
            // reading ends here.
            m_position = m_text.size();
            m_error = QStringLiteral("a quoted field is not closed");
            return false;
        }
        const std::string_view part = m_text.substr(m_position, quote - m_position);
        for (char c : part)
            m_line += c == '\n';
        if constexpr (D == Dialect::Spreadsheet)
            appendWithoutCr(field, part);
        else
            field.append(part);
        m_position = quote + 1;
        // A second quote directly after the first stands for one quote character: "x""y" in quotes
        // is gathered as x, then a quote, then y.
        if (m_position < m_text.size() && m_text[m_position] == '"') {
            field.push_back('"');
            ++m_position;
            continue;
        }
        fields->push_back(field);
        return true;
    }
}

bool CsvRecordReader::spacesToEndOfField()
{
    m_position = afterSpaces(m_position);
    if (m_position < m_text.size() && m_text[m_position] != ',' && m_text[m_position] != '\n') {
        m_error = QStringLiteral("text after the closing quote of a field");
        return false;
    }
    return true;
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
    // Steps onto the LF, so that CR LF and LF share the branch below; a CR alone falls through to
    // the error.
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
