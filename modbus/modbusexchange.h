// One blocking Modbus TCP exchange on a fresh socket: connect, one request,
// the reply as far as it arrives whole within the waits, close. The window's
// reads run on it, and the read benchmark times it without the window's table.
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

// Nothing is sent when no connection was made within connectMs. Otherwise
// the reply is read until its own length has arrived, the server closes, or
// replyMs has passed, and the socket is closed.
ModbusExchange modbusExchange(QTcpSocket &socket, const QString &host, quint16 port,
                              const QByteArray &request, const ModbusTimeouts &timeouts = {});
