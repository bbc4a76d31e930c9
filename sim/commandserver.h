// The simulated Converter's UDP endpoint: reads each command datagram, hands
// it to the dispatcher, logs one line per datagram in and out, and sends the
// reply back to the sender, bent by the fault plan.
#pragma once

#include "commanddispatcher.h"
#include "simoptions.h"

#include <QObject>

class QNetworkDatagram;
class QUdpSocket;

class CommandServer : public QObject
{
    Q_OBJECT

public:
    CommandServer(const CommandDispatcher &dispatcher, FaultPlan faults, bool quiet,
                  QObject *parent = nullptr);

    // Refuses an address and port that another socket holds.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

private:
    void readPending();
    void handle(const QNetworkDatagram &datagram);
    void sendReply(quint8 requestKind, QByteArray reply, const QHostAddress &to, quint16 toPort);
    void send(const QByteArray &reply, const QHostAddress &to, quint16 toPort);
    // The line is made only when it is printed: formatting is a large share
    // of a datagram's handling, and a quiet server (a benchmark) skips it.
    template <typename MakeLine>
    void log(MakeLine makeLine) const
    {
        if (!quiet)
            print(makeLine());
    }
    static void print(const QString &line);

    const CommandDispatcher &dispatcher;
    FaultPlan faults;
    bool quiet;
    QUdpSocket *socket;
};
