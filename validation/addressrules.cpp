/*
 * Splits dotted texts into parts, folds the parts into one 32-bit value and answers each question
 * about an address by arithmetic on that value or on single parts. The checks require four parts
 * before they compute, because addressValue takes a list of any length. An empty part counts as 0
 * here, so formpass.cpp pairs these checks with a test that the text is finished.
 */
#include "addressrules.h"

#include "link/addresstext.h"

namespace AddressRules {

namespace {
constexpr int PartsPerAddress = 4;

bool hasFourParts(const QStringList &parts) { return parts.size() == PartsPerAddress; }
} // namespace

QStringList splitAddress(const QString &text)
{
    return text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
}

int octetValue(const QString &part)
{
    return part.toInt(); // 0 when the part is not a number
}

quint32 addressValue(const QStringList &parts)
{
    // Unsigned arithmetic: only the bit pattern matters, and a first octet of
    // 128 or more must not overflow a signed int.
    quint32 value = 0;
    for (const QString &part : parts)
        value = value * 256u + static_cast<quint32>(octetValue(part));
    return value;
}

bool isHostAddress(const QString &address)
{
    const QStringList parts = splitAddress(address);
    if (!hasFourParts(parts))
        return false;
    const int first = octetValue(parts.first());
    return first != 0 && first != 127 && first < 224;
}

bool isContiguousNetmask(const QString &netmask)
{
    const QStringList parts = splitAddress(netmask);
    if (!hasFourParts(parts))
        return false;
    // Contiguous exactly when the clear bits form a run of low bits 2^k - 1.
    const quint32 hostBits = ~addressValue(parts);
    return (hostBits & (hostBits + 1u)) == 0;
}

bool isGatewayInSubnet(const QString &address, const QString &netmask, const QString &gateway)
{
    const QStringList addressParts = splitAddress(address);
    const QStringList netmaskParts = splitAddress(netmask);
    const QStringList gatewayParts = splitAddress(gateway);
    if (!hasFourParts(addressParts) || !hasFourParts(netmaskParts)
        || gatewayParts.size() != netmaskParts.size())
        return false;

    const quint32 gatewayValue = addressValue(gatewayParts);
    // Decided before the address and netmask are judged, so a zero gateway passes beside a wrong
    // netmask.
    if (gatewayValue == 0)
        return true; // no gateway

    if (!isHostAddress(address) || !isContiguousNetmask(netmask) || !isHostAddress(gateway))
        return false;
    const quint32 mask = addressValue(netmaskParts);
    return (gatewayValue & mask) == (addressValue(addressParts) & mask);
}

bool sameAddress(const QString &first, const QString &second)
{
    if (first == second)
        return true;
    const std::optional<AddressBytes> firstBytes = fourGroupsAddress(first);
    // Two empty optionals compare equal; without the first test, two different unreadable texts
    // would count as one address.
    return firstBytes && firstBytes == fourGroupsAddress(second);
}

bool sameFirstThreeOctets(const QString &first, const QString &second)
{
    const QStringList firstParts = splitAddress(first);
    const QStringList secondParts = splitAddress(second);
    if (!hasFourParts(firstParts) || !hasFourParts(secondParts))
        return false;
    for (int i = 0; i < PartsPerAddress - 1; ++i) {
        if (octetValue(firstParts.at(i)) != octetValue(secondParts.at(i)))
            return false;
    }
    return true;
}

} // namespace AddressRules
