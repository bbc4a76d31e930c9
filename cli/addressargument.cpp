#include "addressargument.h"

#include "link/addresstext.h"

std::optional<QHostAddress> converterAddress(const QString &text)
{
    const std::optional<AddressBytes> bytes = parseAddressText(text);
    if (!bytes)
        return std::nullopt;
    const AddressBytes &b = *bytes;
    return QHostAddress(quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3]);
}

QString notAnAddressMessage(const QString &what, const QString &text)
{
    return QStringLiteral("%1 \"%2\" is not an IPv4 address: it must be four decimal numbers "
                          "from 0 to 255 separated by dots, like 192.168.1.100")
        .arg(what, text);
}
