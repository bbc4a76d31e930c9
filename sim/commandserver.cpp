/*
 * One thread, started once the bind has succeeded, runs a loop: wait for a datagram, dispatch it,
 * send or queue the reply, send queued replies that have fallen due, then write the log. The wait
 * is cut short when the oldest queued reply falls due, so delays need no timer. The queue and the
 * log text are touched by that thread alone and have no lock. Destruction shuts the socket down
 * first, which ends both the wait and the loop.
 */
#include "commandserver.h"

#include "endpointtext.h"
#include "kindnames.h"

#include <cstdio>

namespace {
QString describe(const QByteArray &datagram)
{
    const QString kind =
        datagram.isEmpty() ? QStringLiteral("empty datagram") : kindName(quint8(datagram.at(0)));
    const QString unit = datagram.size() == 1 ? QStringLiteral("byte") : QStringLiteral("bytes");
    return QStringLiteral("%1, %2 %3").arg(kind).arg(datagram.size()).arg(unit);
}
} // namespace

CommandServer::CommandServer(const CommandDispatcher &dispatcher, quint16 replyPort,
                             FaultPlan faults, bool quiet)
    : dispatcher(dispatcher), replyPort(replyPort), faults(std::move(faults)), quiet(quiet)
{}

CommandServer::~CommandServer()
{
    // The order matters: with nothing queued the thread waits without a time limit, so join()
    // before shutDown() might never return. Replies still queued are dropped.
    socket.shutDown();
    if (serving.joinable())
        serving.join();
}

bool CommandServer::listen(const QHostAddress &address, quint16 port, QString *error)
{
    QString reason;
    if (!socket.bind(address, port, &reason)) {
        *error = QStringLiteral("cannot listen on %1 (--bind, --port): %2")
                     .arg(endpointText(address, port), reason);
        return false;
    }
    serving = std::thread([this] { serve(); });
    return true;
}

quint16 CommandServer::port() const { return socket.localPort(); }

void CommandServer::serve()
{
    while (!socket.isShutDown()) {
        // None means a timeout or a shutdown. A timeout is the normal way to reach
        // sendDueReplies() when no request arrives.
        if (const auto datagram = socket.receive(msecsToNextDueReply()))
            handle(*datagram);
        sendDueReplies();
        writeLog();
    }
}

void CommandServer::handle(const ReceivedDatagram &datagram)
{
    const HandlerResult result = dispatcher.dispatch(datagram.data);
    log([&] {
        return QStringLiteral("<- %1 from %2: %3")
            .arg(describe(datagram.data), endpointText(datagram.sender, datagram.senderPort),
                 result.note);
    });
    // Dispatching an empty datagram yields no reply, so wherever there is a reply the request has
    // a first byte.
    if (result.reply)
        sendReply(quint8(datagram.data.at(0)), *result.reply, datagram.sender);
}

void CommandServer::sendReply(quint8 requestKind, QByteArray reply, const QHostAddress &to)
{
    // Faults are chosen by the request's kind, not the reply's. Dropping comes first, so a kind
    // listed for both dropping and duplicating gets no reply.
    if (faults.dropReplyTo.contains(requestKind)) {
        log([&] {
            return QStringLiteral("-- %1 to %2 dropped (fault injection)")
                .arg(describe(reply), endpointText(to, replyPort));
        });
        return;
    }
    // The reply is this function's own copy, so every duplicate carries the changed byte. Flipping
    // that bit would turn 'F' (0x46) into 'f' (0x66).
    if (faults.wrongFinishTag && quint8(reply.at(0)) == Peer::FinishAck && reply.size() > 1)
        reply[1] = char(reply.at(1) ^ 0x20); // still printable, no longer the tag
    const int copies = faults.duplicateReplyTo.contains(requestKind) ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        if (faults.delayMs > 0)
            delayed.append({QDeadlineTimer(faults.delayMs), reply, to});
        else
            send(reply, to);
    }
}

void CommandServer::send(const QByteArray &reply, const QHostAddress &to)
{
    socket.send(reply, to, replyPort);
    log([&] {
        return QStringLiteral("-> %1 to %2").arg(describe(reply), endpointText(to, replyPort));
    });
}

void CommandServer::sendDueReplies()
{
    while (!delayed.isEmpty() && delayed.first().due.hasExpired()) {
        const DelayedReply next = delayed.takeFirst();
        send(next.reply, next.to);
    }
}

// How long the next receive may wait: for ever with nothing delayed.
int CommandServer::msecsToNextDueReply() const
{
    // An overdue reply gives 0, so receive() does not wait; -1 means no limit.
    return delayed.isEmpty() ? -1 : int(delayed.first().due.remainingTime());
}

void CommandServer::print(const QString &line)
{
    unwrittenLog += "converter-sim: " + line.toUtf8() + '\n';
}

// A request's line goes out with the lines of the replies it sent at once, in
// one write after they have left: whoever reads the log and finds a request
// handled also finds such a reply sent, never the one without the other. A
// delayed reply's line follows when it leaves.
void CommandServer::writeLog()
{
    if (unwrittenLog.isEmpty())
        return;
    std::fwrite(unwrittenLog.constData(), 1, size_t(unwrittenLog.size()), stderr);
    std::fflush(stderr);
    unwrittenLog.clear();
}
