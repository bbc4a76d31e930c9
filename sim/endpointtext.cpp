#include "endpointtext.h"

QString endpointText(const QHostAddress &address, quint16 port)
{
    // Brackets keep an IPv6 address's colons apart from the port's.
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port);
}
