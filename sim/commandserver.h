// The simulated Converter's UDP endpoint: reads each command datagram, hands
// it to the dispatcher, logs one line per datagram in and out, and sends the
// reply, bent by the fault plan, to the reply port at the sender's address
// (the assistant's command port, whatever port the request came from). It
// serves on a thread of its own, waiting in a blocking wait as the
// Converter's firmware does. One server can serve the command sockets of
// many Converters, each with its own dispatcher, on that one thread: a plant
// of Converters needs a few threads, not one per Converter.
#pragma once

#include "blockingudpsocket.h"
#include "commanddispatcher.h"
#include "simoptions.h"

#include <QDeadlineTimer>
#include <QList>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class CommandServer
{
public:
    // With `namesConverters`, each log line starts with the address of the
    // Converter that received or sent the datagram.
    CommandServer(quint16 replyPort, FaultPlan faults, bool quiet, bool namesConverters = false);
    // Stops serving: the thread ends before the dispatchers' services go.
    ~CommandServer();
    CommandServer(const CommandServer &) = delete;
    CommandServer &operator=(const CommandServer &) = delete;

    // Binds one Converter's command socket, whose requests `dispatcher`
    // answers, and gives the port it holds; refuses an address and port that
    // another socket holds. Only before start().
    std::optional<quint16> listen(const CommandDispatcher &dispatcher, const QHostAddress &address,
                                  quint16 port, QString *error);
    // Serves every socket bound so far.
    void start();

private:
    struct DelayedReply {
        QDeadlineTimer due;
        QByteArray reply;
        QHostAddress to;
    };
    // One Converter's socket and what it answers with.
    struct Endpoint {
        const CommandDispatcher *dispatcher;
        std::unique_ptr<BlockingUdpSocket> socket;
        QString logName;
        // Every reply waits the same time, so they fall due in this order.
        QList<DelayedReply> delayed;
    };

    void serve();
    void handle(Endpoint &endpoint, const ReceivedDatagram &datagram);
    void sendReply(Endpoint &endpoint, quint8 requestKind, QByteArray reply,
                   const QHostAddress &to);
    void send(Endpoint &endpoint, const QByteArray &reply, const QHostAddress &to);
    void sendDueReplies(Endpoint &endpoint);
    int msecsToNextDueReply() const;
    // The line is made only when it is printed: formatting is a large share
    // of a datagram's handling, and a quiet server (a benchmark) skips it.
    template <typename MakeLine> void log(const Endpoint &endpoint, MakeLine makeLine)
    {
        if (!quiet)
            print(endpoint, makeLine());
    }
    void print(const Endpoint &endpoint, const QString &line);
    void writeLog();

    quint16 replyPort;
    FaultPlan faults;
    bool quiet;
    bool namesConverters;
    std::vector<Endpoint> endpoints;
    std::atomic<bool> stopping{false};
    // Lines of the datagrams being handled, written together by writeLog().
    QByteArray unwrittenLog;
    std::thread serving;
};
