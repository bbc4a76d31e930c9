/*
 * Names the word and byte orders for the command line and finds an order by its name. Names are
 * composed from the two flags, and both lookups try the four combinations against that
 * composition, so help text, parsing and output share one spelling.
 */
#include "registers/wordorder.h"

QString wordOrderName(bool lowWordFirst, bool lowByteFirst)
{
    return QStringLiteral("%1-word-%2-byte")
        .arg(lowWordFirst ? QLatin1String("low") : QLatin1String("high"),
             lowByteFirst ? QLatin1String("low") : QLatin1String("high"));
}

QStringList wordOrderNames()
{
    QStringList names;
    for (bool lowWord : {false, true})
        for (bool lowByte : {false, true})
            names << wordOrderName(lowWord, lowByte);
    return names;
}

QString wordOrderName(const BytePosition &order)
{
    for (const QString &name : wordOrderNames())
        if (wordOrderByName(name) == order)
            return name;
    return QString();
}

std::optional<BytePosition> wordOrderByName(const QString &name)
{
    // The comparison is exact and case-sensitive; an unknown name falls through to nothing.
    for (bool lowWord : {false, true})
        for (bool lowByte : {false, true})
            if (name == wordOrderName(lowWord, lowByte))
                return bytePositionFor(lowWord, lowByte);
    return std::nullopt;
}
