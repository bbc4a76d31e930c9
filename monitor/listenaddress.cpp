/*
 * Splits a --listen value at its last colon and yields an address and port only when both halves
 * parse.
 */
#include "monitor/listenaddress.h"

std::optional<ListenAddress> parseListenAddress(const QString &text, QString *error)
{
    // The last colon, as an IPv6 address has colons itself: "[::1]:7502" splits into "[::1]" and
    // "7502".
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok, 10);
    const QHostAddress address(host);
    // Without brackets "::1:7502" would split just as well, though it may be an address alone, so
    // IPv6 needs them.
    if (colon < 0 || !ok || port < 1 || port > 65535 || address.isNull()
        || (address.protocol() == QAbstractSocket::IPv6Protocol && !text.startsWith('['))) {
        *error = QStringLiteral("--listen needs ADDRESS:PORT, such as 127.0.0.1:%1 or [::1]:%1, "
                                "not \"%2\"")
                     .arg(DefaultMonitorPort)
                     .arg(text);
        return std::nullopt;
    }
    return ListenAddress{address, quint16(port)};
}
