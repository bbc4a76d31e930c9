/*
 * Turns a RegisterLogSource into the fields of a log's first line and back, with one set of key
 * constants for both directions, so what is written is what is recognised on reading. Reading is
 * looser than writing: the first field only has to start with '#', and the keys may come in any
 * order.
 */
#include "registerlogformat.h"

namespace {
const QString Marker = QStringLiteral("#quorvel register log");
const QString ConverterKey = QStringLiteral("converter=");
const QString UnitKey = QStringLiteral("unit=");
const QString TypesKey = QStringLiteral("types=");
} // namespace

const QStringList &registerLogLeadingColumns()
{
    static const QStringList columns{QStringLiteral("timestamp"), QStringLiteral("response_ms"),
                                     QStringLiteral("status")};
    return columns;
}

QString rawColumnName(const QString &valueColumn) { return valueColumn + QStringLiteral(" raw"); }

QStringList registerLogSourceFields(const RegisterLogSource &source)
{
    return {Marker, ConverterKey + source.converter, UnitKey + source.unit,
            TypesKey + source.types.join(QLatin1Char(' '))};
}

bool readRegisterLogSource(const QStringList &fields, RegisterLogSource *source)
{
    if (fields.isEmpty() || !fields.first().startsWith(QLatin1Char('#')))
        return false;
    // Field 0 is the marker, so keys start at field 1. An unknown key is skipped, and a missing
    // one leaves the caller's value as it was.
    for (const QString &field : fields.mid(1)) {
        if (field.startsWith(ConverterKey))
            source->converter = field.mid(ConverterKey.size());
        else if (field.startsWith(UnitKey))
            source->unit = field.mid(UnitKey.size());
        else if (field.startsWith(TypesKey))
            source->types = field.mid(TypesKey.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return true;
}
