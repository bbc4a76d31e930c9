/*
 * Translates between byte positions and their command-line names, in both directions. The spelling
 * is built in one place from the two flags, and both lookups run through the four flag
 * combinations and compare with what it builds, so a changed spelling needs no second table
 * changed with it.
 */
#include "registers/bytepositionname.h"

QString bytePositionName(bool lowWordFirst, bool lowByteFirst)
{
    return QStringLiteral("%1-word-%2-byte")
        .arg(lowWordFirst ? QLatin1String("low") : QLatin1String("high"),
             lowByteFirst ? QLatin1String("low") : QLatin1String("high"));
}

QStringList bytePositionNames()
{
    QStringList names;
    for (bool lowWord : {false, true})
        for (bool lowByte : {false, true})
            names << bytePositionName(lowWord, lowByte);
    return names;
}

QString bytePositionName(const BytePosition &positions)
{
    for (const QString &name : bytePositionNames())
        if (bytePositionNamed(name) == positions)
            return name;
    return QString();
}

std::optional<BytePosition> bytePositionNamed(const QString &name)
{
    // The match is exact, including case; a name that equals none of the four gives nothing.
    for (bool lowWord : {false, true})
        for (bool lowByte : {false, true})
            if (name == bytePositionName(lowWord, lowByte))
                return bytePositionFor(lowWord, lowByte);
    return std::nullopt;
}
