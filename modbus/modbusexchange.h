// One blocking Modbus TCP request and its reply: connect unless still
// connected, one request, the reply as far as it arrives whole within the
// waits. The window's reads run on it, and the read benchmark times it
// without the window's table.
#pragma once

#include <QByteArray>
#include <QString>

class QTcpSocket;

// A read holds its caller: at most connectMs for the connection, then writeMs
// for the request to leave, then replyMs for the whole reply.
struct ModbusTimeouts {
    int connectMs = 900;
    int writeMs = 1000;
    int replyMs = 3000;
};

struct ModbusExchange {
    bool connected = false;
    // The reply was not whole when replyMs ran out.
    bool timedOut = false;
    QByteArray reply;
    // From writing the request to the reply's last byte; -1 when none came.
    double responseMs = -1;
};

// Sends `request` on `socket`, connecting it to host:port first unless it is
// still connected from an earlier request; nothing is sent when no
// connection is made within connectMs. The reply is read until its own
// length has arrived, the server closes, or replyMs has passed. The socket
// stays open for the caller's next request; the caller closes it.
ModbusExchange modbusExchange(QTcpSocket &socket, const QString &host, quint16 port,
                              const QByteArray &request, const ModbusTimeouts &timeouts = {});
