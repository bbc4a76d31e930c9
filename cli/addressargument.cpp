#include "addressargument.h"

#include "link/addresstext.h"

#include <QStringList>

namespace {
// Stand-in until the shared parser is merged.
std::optional<AddressBytes> parseAddressText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    AddressBytes bytes{};
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        const int value = part.toInt();
        if (value > 255)
            return std::nullopt;
        bytes[i] = quint8(value);
    }
    return bytes;
}
} // namespace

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
