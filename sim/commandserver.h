// The simulated Converter's UDP endpoint: reads each command datagram, hands
// it to the dispatcher, logs one line per datagram in and out, and sends the
// reply, bent by the fault plan, to the reply port at the sender's address
// (the assistant's command port, whatever port the request came from). It
// serves on a thread of its own, waiting in a blocking receive as the
// Converter's firmware does.
#pragma once

#include "blockingudpsocket.h"
#include "commanddispatcher.h"
#include "simoptions.h"

#include <QDeadlineTimer>
#include <QList>

#include <thread>

class CommandServer
{
public:
    CommandServer(const CommandDispatcher &dispatcher, quint16 replyPort, FaultPlan faults,
                  bool quiet);
    // Stops serving: the thread ends before the dispatcher's services go.
    ~CommandServer();
    CommandServer(const CommandServer &) = delete;
    CommandServer &operator=(const CommandServer &) = delete;

    // Binds and starts serving; refuses an address and port that another
    // socket holds.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

private:
    struct DelayedReply {
        QDeadlineTimer due;
        QByteArray reply;
        QHostAddress to;
    };

    void serve();
    void handle(const ReceivedDatagram &datagram);
    void sendReply(quint8 requestKind, QByteArray reply, const QHostAddress &to);
    void send(const QByteArray &reply, const QHostAddress &to);
    void sendDueReplies();
    int msecsToNextDueReply() const;
    // The line is made only when it is printed: formatting is a large share
    // of a datagram's handling, and a quiet server (a benchmark) skips it.
    template <typename MakeLine> void log(MakeLine makeLine)
    {
        if (!quiet)
            print(makeLine());
    }
    void print(const QString &line);
    void writeLog();

    const CommandDispatcher &dispatcher;
    quint16 replyPort;
    FaultPlan faults;
    bool quiet;
    BlockingUdpSocket socket;
    // Every reply waits the same time, so they fall due in this order.
    QList<DelayedReply> delayed;
    // Lines of the datagram being handled, written together by writeLog().
    QByteArray unwrittenLog;
    std::thread serving;
};
