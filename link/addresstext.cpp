/*
 * Converts between four address bytes and dotted text, with two readers of different strictness.
 * The lenient one always returns bytes, taking zeros for a wrong number of parts and passing each
 * part through lowByteOfPart. The strict one gives up at the first group that breaks a rule. The
 * two patterns are built on first use and then shared by reference.
 */
#include "addresstext.h"

#include <QStringList>

QString addressText(const AddressBytes &bytes)
{
    QStringList parts;
    for (quint8 byte : bytes)
        parts << QString::number(byte);
    return parts.join(QLatin1Char('.'));
}

AddressBytes addressBytesOrZeros(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    AddressBytes bytes = {0, 0, 0, 0};
    if (parts.size() != int(bytes.size()))
        return bytes;
    for (int i = 0; i < parts.size(); ++i)
        bytes[i] = lowByteOfPart(parts.at(i));
    return bytes;
}

// "300" gives 300 & 0xFF = 44, but "70000" does not fit 16 bits, so toUShort fails and the result
// is 0.
quint8 lowByteOfPart(const QString &part) { return quint8(part.toUShort(nullptr, 10) & 0xFF); }

namespace {
std::optional<quint8> parseGroup(QStringView group)
{
    // The length limit also keeps value at 999 or below, so the sum cannot overflow.
    if (group.isEmpty() || group.size() > 3)
        return std::nullopt;
    int value = 0;
    for (QChar c : group) {
        // Compared with ASCII bounds because QChar::isDigit would also accept digits of other
        // scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > 255)
        return std::nullopt;
    return quint8(value);
}
} // namespace

std::optional<AddressBytes> fourGroupsAddress(const QString &text)
{
    const QList<QStringView> groups = QStringView(text).split(QLatin1Char('.'));
    AddressBytes bytes = {0, 0, 0, 0};
    if (groups.size() != int(bytes.size()))
        return std::nullopt;
    for (int i = 0; i < groups.size(); ++i) {
        const std::optional<quint8> group = parseGroup(groups.at(i));
        if (!group)
            return std::nullopt;
        bytes[i] = *group;
    }
    return bytes;
}

const QRegularExpression &oneToFourOctetsPattern()
{
    static const QRegularExpression pattern = [] {
        // The alternatives cover 0 to 199 with leading zeros, 200 to 249, and 250 to 255.
        const QString octet = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
        // "\z", not "$": in QRegularExpression "$" also matches before a final
        // line break, which would let a pasted "1.2.3.4\n" stand as unfinished.
        return QRegularExpression("^" + octet + "(\\." + octet + ")?" + "(\\." + octet + ")?"
                                  + "(\\." + octet + ")?\\z");
    }();
    return pattern;
}

bool isOneToFourOctets(const QString &text)
{
    return oneToFourOctetsPattern().match(text).hasMatch();
}

const QRegularExpression &fourDigitGroupsPattern()
{
    // The pattern has no anchors, so its user must match the whole text, as
    // QRegularExpressionValidator does.
    static const QRegularExpression pattern(
        QStringLiteral("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}"));
    return pattern;
}
