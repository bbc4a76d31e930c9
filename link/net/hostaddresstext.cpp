/*
 * Parses the text into four bytes and packs them, first byte highest, into the number QHostAddress
 * takes.
 */
#include "hostaddresstext.h"

#include "link/addresstext.h"

QHostAddress hostAddressFromText(const QString &text)
{
    const std::optional<AddressBytes> bytes = fourGroupsAddress(text);
    if (!bytes)
        return QHostAddress();
    quint32 value = 0;
    for (quint8 byte : *bytes)
        value = (value << 8) | byte;
    return QHostAddress(value);
}
