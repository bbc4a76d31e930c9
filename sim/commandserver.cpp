/*
 * Runs one loop on a background thread that answers the command sockets bound before it started.
 * Each pass waits for a datagram or for the next delayed reply to fall due, has the endpoint's
 * dispatcher answer what arrived, sends or queues the reply, sends queued replies that are due,
 * and then writes the log lines gathered on the way. Between start() and the destructor that
 * thread alone uses the endpoints and the log buffer, so neither has a lock.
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

CommandServer::CommandServer(quint16 replyPort, FaultPlan faults, bool quiet, bool namesConverters)
    : replyPort(replyPort), faults(std::move(faults)), quiet(quiet),
      namesConverters(namesConverters)
{}

CommandServer::~CommandServer()
{
    // Set before the sockets are shut down, so the loop, once woken, finds it true and ends after
    // that pass. Replies not yet due by then are never sent.
    stopping = true;
    for (Endpoint &endpoint : endpoints)
        endpoint.socket->shutDown();
    // Not joinable when start() never ran or found no endpoint; join() would throw then.
    if (serving.joinable())
        serving.join();
}

std::optional<quint16> CommandServer::listen(const CommandDispatcher &dispatcher,
                                             const QHostAddress &address, quint16 port,
                                             QString *error)
{
    auto socket = std::make_unique<BlockingUdpSocket>();
    QString reason;
    if (!socket->bind(address, port, &reason)) {
        *error = QStringLiteral("cannot listen on %1 (--bind, --port): %2")
                     .arg(endpointText(address, port), reason);
        return std::nullopt;
    }
    const quint16 bound = socket->localPort();
    const QString name = namesConverters ? address.toString() + QLatin1Char(' ') : QString();
    // May move the whole vector, which serve() refers into, so sockets are added only before
    // start(). The dispatcher is kept by address and must outlive the serving.
    endpoints.push_back({&dispatcher, std::move(socket), name, {}});
    return bound;
}

void CommandServer::start()
{
    // With no socket to wake it, a waiting thread could never be stopped.
    if (!endpoints.empty())
        serving = std::thread([this] { serve(); });
}

void CommandServer::serve()
{
    // Same order as endpoints, so an index from readable() fits both.
    std::vector<BlockingUdpSocket *> sockets;
    for (const Endpoint &endpoint : endpoints)
        sockets.push_back(endpoint.socket.get());
    while (!stopping) {
        for (const int ready : BlockingUdpSocket::readable(sockets, msecsToNextDueReply())) {
            Endpoint &endpoint = endpoints[size_t(ready)];
            // No wait: an error queued by an earlier send also wakes the poll.
            if (const auto datagram = endpoint.socket->receive(0))
                handle(endpoint, *datagram);
        }
        // Endpoints without a datagram are visited too, since the wait may have ended for a
        // delayed reply of theirs.
        for (Endpoint &endpoint : endpoints)
            sendDueReplies(endpoint);
        writeLog();
    }
}

void CommandServer::handle(Endpoint &endpoint, const ReceivedDatagram &datagram)
{
    const HandlerResult result = endpoint.dispatcher->dispatch(datagram.data);
    log(endpoint, [&] {
        return QStringLiteral("<- %1 from %2: %3")
            .arg(describe(datagram.data), endpointText(datagram.sender, datagram.senderPort),
                 result.note);
    });
    // The kind byte is there to read because the dispatcher gives an empty datagram no reply.
    if (result.reply)
        sendReply(endpoint, quint8(datagram.data.at(0)), *result.reply, datagram.sender);
}

void CommandServer::sendReply(Endpoint &endpoint, quint8 requestKind, QByteArray reply,
                              const QHostAddress &to)
{
    // Looked up by the kind of the request, not of the reply. The drop is tested first, so it wins
    // over a duplicate or a delay.
    if (faults.dropReplyTo.contains(requestKind)) {
        log(endpoint, [&] {
            return QStringLiteral("-- %1 to %2 dropped (fault injection)")
                .arg(describe(reply), endpointText(to, replyPort));
        });
        return;
    }
    if (faults.wrongFinishTag && quint8(reply.at(0)) == Peer::FinishAck && reply.size() > 1)
        reply[1] = char(reply.at(1) ^ 0x20); // still printable, no longer the tag
    const int copies = faults.duplicateReplyTo.contains(requestKind) ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        // With a delay of 200 and a duplicate, two entries are queued, each due 200 ms from now,
        // and the loop goes on serving meanwhile.
        if (faults.delayMs > 0)
            endpoint.delayed.append({QDeadlineTimer(faults.delayMs), reply, to});
        else
            send(endpoint, reply, to);
    }
}

void CommandServer::send(Endpoint &endpoint, const QByteArray &reply, const QHostAddress &to)
{
    endpoint.socket->send(reply, to, replyPort);
    log(endpoint, [&] {
        return QStringLiteral("-> %1 to %2").arg(describe(reply), endpointText(to, replyPort));
    });
}

void CommandServer::sendDueReplies(Endpoint &endpoint)
{
    while (!endpoint.delayed.isEmpty() && endpoint.delayed.first().due.hasExpired()) {
        const DelayedReply next = endpoint.delayed.takeFirst();
        send(endpoint, next.reply, next.to);
    }
}

// How long the next wait may last: for ever with nothing delayed.
int CommandServer::msecsToNextDueReply() const
{
    qint64 soonest = -1;
    for (const Endpoint &endpoint : endpoints) {
        if (endpoint.delayed.isEmpty())
            continue;
        // Zero once overdue, which makes the next wait return at once. With 30 ms left on one
        // endpoint and 12 on another, the result is 12.
        const qint64 remaining = endpoint.delayed.first().due.remainingTime();
        if (soonest < 0 || remaining < soonest)
            soonest = remaining;
    }
    return int(soonest);
}

void CommandServer::print(const Endpoint &endpoint, const QString &line)
{
    unwrittenLog += "converter-sim: " + (endpoint.logName + line).toUtf8() + '\n';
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
