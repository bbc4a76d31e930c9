#include "csvrecords.h"

#include "csvrecordreader.h"

#include <QStringDecoder>

namespace {

// Spaces around a field, inside its quotes too, are no part of it: no value
// of a configuration begins or ends with one.
QStringList trimmedFields(const std::vector<std::string_view> &views)
{
    QStringList fields;
    for (const std::string_view view : views) {
        // A field may begin with U+FEFF, which QString::fromUtf8 would drop.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        fields << QString(decoder.decode(QByteArrayView(view.data(), qsizetype(view.size()))))
                      .trimmed();
    }
    return fields;
}

} // namespace

QList<CsvRecord> csvRecords(const QString &text, QStringList *errors)
{
    // Spreadsheets may begin with a byte order mark.
    const QByteArray utf8 = (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).toUtf8();
    CsvRecordReader reader(utf8, CsvRecordReader::Dialect::Spreadsheet);
    QList<CsvRecord> records;
    std::vector<std::string_view> fields;
    for (;;) {
        if (reader.next(&fields)) {
            records.append({reader.recordLine(), trimmedFields(fields)});
        } else if (reader.error().isEmpty()) {
            return records;
        } else {
            errors->append(QStringLiteral("%1: %2").arg(reader.recordLine()).arg(reader.error()));
            reader.skipBadRecord();
        }
    }
}
