/*
 * Turns a typed address into a QHostAddress, a null one becoming nothing, and words the message
 * for a text that was refused.
 */
#include "addressargument.h"

#include "link/net/hostaddresstext.h"

std::optional<QHostAddress> converterAddress(const QString &text)
{
    const QHostAddress address = hostAddressFromText(text);
    if (address.isNull())
        return std::nullopt;
    return address;
}

QString notAnAddressMessage(const QString &what, const QString &text)
{
    // Both texts go in with one arg call, so a "%1" inside the typed text stays as it is.
    return QStringLiteral("%1 \"%2\" is not an IPv4 address: it must be four decimal numbers "
                          "from 0 to 255 separated by dots, like 192.168.1.100")
        .arg(what, text);
}
