// Rules for dotted IPv4 texts as the configuration form holds them: host
// address, contiguous netmask, gateway inside a subnet. Pure functions of
// their texts, so the checks can be tested and reused without widgets. How a
// text is read as an address at all is in link/addresstext.h.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace AddressRules {

// Splits at every ".", keeping empty parts: "1.2..4" has four parts, "" one.
QStringList splitAddress(const QString &text);

// A part read as a base-10 integer; a part that is not a number, or empty,
// reads as 0. Leading zeros are allowed.
int octetValue(const QString &part);

// p0 * 2^24 + p1 * 2^16 + p2 * 2^8 + p3 as a bit pattern, p0 the leftmost part.
quint32 addressValue(const QStringList &parts);

// Four parts whose first is neither 0, nor 127, nor 224 or above. Only the
// first part is examined; the typing validators keep the others in range.
bool isHostAddress(const QString &address);

// Four parts forming a mask whose set bits are all above its clear bits:
// the 33 masks 0.0.0.0 to 255.255.255.255.
bool isContiguousNetmask(const QString &netmask);

// An all-zero gateway (no gateway), or a host address that agrees with
// `address` on every bit set in a valid `netmask` while `address` is a host
// address too. All three texts must have four parts.
bool isGatewayInSubnet(const QString &address, const QString &netmask, const QString &gateway);

// The same address: equal texts, or two finished four-part addresses with
// the same value (192.168.10.20 and 192.168.10.020).
bool sameAddress(const QString &first, const QString &second);

// Both texts have four parts and their first three read as equal numbers.
bool sameFirstThreeOctets(const QString &first, const QString &second);

} // namespace AddressRules
