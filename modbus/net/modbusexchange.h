// Blocking Modbus TCP requests and their replies on one connection: connect
// unless still connected, one request, then its answer as far as it arrives
// whole before the read's deadline. The window's reads run on it, and the
// read benchmark times it without the window's table.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <optional>

class QTcpSocket;

// A read holds its caller: at most connectMs for the connection, then writeMs
// for the first request to leave, then replyMs for all the replies of the
// read together; a later request of the read waits only within that time.
struct ModbusTimeouts {
    int connectMs = 900;
    int writeMs = 1000;
    int replyMs = 3000;
};

struct ModbusExchange {
    bool connected = false;
    // The answer was not whole when the read's time for replies ran out.
    bool timedOut = false;
    // The answer to the request (see replymatch.h) as far as it came; frames
    // that answer something else are never in it.
    QByteArray reply;
    // From writing the request to the answer's last byte; -1 when none came.
    double responseMs = -1;
};

class ModbusConnection
{
public:
    // `socket` outlives the connection; the caller closes it.
    ModbusConnection(QTcpSocket &socket, const QString &host, quint16 port,
                     const ModbusTimeouts &timeouts = {});

    // Starts a new read: its requests share one time for their replies.
    void beginRead();

    // Sends `request` with the connection's next transaction identifier (the
    // first is 0), connecting first unless still connected from an earlier
    // request; nothing is sent when no connection is made in time. Bytes
    // after an answer stay for the next request, which drops them unless
    // they answer it.
    ModbusExchange exchange(const QByteArray &request);

    // How many connections have been made so far.
    int connections() const { return connectionCount; }

private:
    bool stillConnected();
    bool connect();
    ModbusExchange exchangeOnConnection(const QByteArray &request, bool *heardAnything);
    ModbusExchange endIfTimedOut(ModbusExchange exchange);
    // A wait of at most `ms`, and within the read's time for replies once it runs.
    int waitLimit(int ms) const;

    QTcpSocket &socket;
    QString host;
    quint16 port;
    ModbusTimeouts timeouts;
    QByteArray received;
    quint16 nextTransaction = 0;
    std::optional<QDeadlineTimer> replyDeadline;
    int connectionCount = 0;
};
