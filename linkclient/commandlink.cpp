/*
 * Takes a datagram's kind from its first byte, or 0 when empty.
 */
#include "linkclient/commandlink.h"

quint8 datagramKind(const QByteArray &datagram)
{
    return datagram.isEmpty() ? 0 : quint8(datagram.at(0));
}
