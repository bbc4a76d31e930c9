// Waiting for and taking a TCP socket's bytes with the system's own calls.
// Qt's blocking wait re-arms its event notifiers on every reply, which costs
// more than a short Modbus exchange itself; these calls take the bytes
// straight from the socket, past QAbstractSocket's read buffer.
#pragma once

#include <QByteArray>
#include <QtGlobal>

enum class SocketReceive {
    Open,     // still connected; what arrived, if anything, was appended
    TimedOut, // nothing came within the time
    Closed,   // the peer closed, or the connection failed
};

// Waits up to timeoutMs for the socket with this descriptor to be readable,
// then appends what it holds to `into`.
SocketReceive receiveFromSocket(qintptr descriptor, int timeoutMs, QByteArray &into);
