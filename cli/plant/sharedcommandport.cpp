/*
 * Lets many threads talk to their Converters through one UDP socket, which lives in a thread of
 * its own. Outgoing datagrams are queued to that thread; incoming ones are matched by sender
 * address to an open channel and put in its inbox, where the channel's user waits. One mutex
 * guards the table of channels and another each inbox. Delivery takes them in that order, so
 * nothing holding an inbox mutex may ask for the table's.
 */
#include "plant/sharedcommandport.h"

#include "commandlink/commandlinkclient.h"

#include "link/peercontract.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

// The key of a sender: IPv4-mapped senders of a dual-stack socket count as
// the IPv4 address they carry.
quint32 addressKey(const QHostAddress &address) { return address.toIPv4Address(); }

} // namespace

ConverterChannel::ConverterChannel(SharedCommandPort &port, const QHostAddress &converter)
    : port(port), address(converter)
{}

// Blocks while a delivery is under way; once the entry is gone, the port's thread cannot reach
// this channel any more. The port must outlive its channels.
ConverterChannel::~ConverterChannel() { port.close(addressKey(address)); }

void ConverterChannel::send(const QHostAddress &converter, const QByteArray &datagram)
{
    Q_ASSERT(addressKey(converter) == addressKey(address));
    port.send(address, datagram);
}

// A reply that `wanted` refuses is dropped, not put back, so a later call will not see it.
std::optional<LinkReply>
ConverterChannel::waitFor(const std::function<bool(const LinkReply &)> &wanted, int timeoutMs)
{
    // Set once for the whole call, so unwanted replies do not extend the wait.
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&mutex);
    for (;;) {
        // The inbox is emptied before the deadline is checked, so a reply that has already arrived
        // is still considered with a timeout of 0 or just after a timed-out wait.
        while (!inbox.isEmpty()) {
            const LinkReply reply = inbox.dequeue();
            // The port's thread may deliver meanwhile.
            lock.unlock();
            const bool taken = wanted(reply);
            lock.relock();
            if (taken)
                return reply;
        }
        if (deadline.hasExpired())
            return std::nullopt;
        arrived.wait(&mutex, deadline);
    }
}

void ConverterChannel::discardPending()
{
    QMutexLocker lock(&mutex);
    inbox.clear();
}

void ConverterChannel::deliver(const LinkReply &reply)
{
    QMutexLocker lock(&mutex);
    inbox.enqueue(reply);
    arrived.wakeAll();
}

SharedCommandPort::SharedCommandPort()
{
    // Started here because bind() blocks until this thread's event loop has run its call.
    thread.setObjectName(QStringLiteral("command port"));
    thread.start();
}

SharedCommandPort::~SharedCommandPort()
{
    // The socket must be deleted in the thread it lives in; Qt still carries out deferred
    // deletions there after finished() is emitted.
    if (socket)
        QObject::connect(&thread, &QThread::finished, socket, &QObject::deleteLater);
    thread.quit();
    thread.wait();
}

bool SharedCommandPort::bind(QString *error)
{
    Q_ASSERT(!socket);
    auto *created = new QUdpSocket;
    // Only the thread that owns an object can move it away, and it must have no parent. From here
    // on the socket is touched only in the port's thread.
    created->moveToThread(&thread);
    bool bound = false;
    // The socket's notifiers belong to the thread that serves it.
    QMetaObject::invokeMethod(
        created,
        [&] {
            bound = bindCommandPort(*created, error);
            // `socket` is set only after this returns, while datagrams
            // already queued for the port may be announced at once.
            QObject::connect(created, &QUdpSocket::readyRead, created,
                             [this, created] { receivePending(*created); });
        },
        Qt::BlockingQueuedConnection);
    if (!bound) {
        created->deleteLater();
        return false;
    }
    socket = created;
    return true;
}

std::unique_ptr<ConverterChannel> SharedCommandPort::open(const QHostAddress &converter)
{
    QMutexLocker lock(&channelsMutex);
    const quint32 key = addressKey(converter);
    // One channel per address at a time; the address is free again once the earlier channel is
    // destroyed.
    if (channels.contains(key))
        return nullptr;
    std::unique_ptr<ConverterChannel> channel(new ConverterChannel(*this, converter));
    // The table holds a plain pointer while the caller owns the channel, whose destructor removes
    // the entry.
    channels.insert(key, channel.get());
    return channel;
}

void SharedCommandPort::send(const QHostAddress &converter, const QByteArray &datagram)
{
    if (!socket)
        return;
    // The lambda runs later in the port's thread, so it holds copies of the address and the
    // datagram, not references to the caller's.
    QMetaObject::invokeMethod(
        socket,
        [socket = socket, converter, datagram] {
            socket->writeDatagram(datagram, converter, Peer::ConverterCommandPort);
        },
        Qt::QueuedConnection);
}

void SharedCommandPort::close(quint32 converter)
{
    QMutexLocker lock(&channelsMutex);
    channels.remove(converter);
}

void SharedCommandPort::receivePending(QUdpSocket &socket)
{
    // Reads until nothing is pending, since a datagram left unread would hold back further
    // readyRead signals.
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram received = socket.receiveDatagram(Peer::LargestDatagram);
        const LinkReply reply{received.senderAddress(), received.data()};
        // Held while delivering, so that no channel closes under the call.
        QMutexLocker lock(&channelsMutex);
        // A sender without an open channel gives a null pointer, and its datagram is dropped.
        if (ConverterChannel *channel = channels.value(addressKey(reply.from)))
            channel->deliver(reply);
    }
}
