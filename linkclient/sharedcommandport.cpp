#include "linkclient/sharedcommandport.h"

#include "linkclient/commandlinkclient.h"

#include "link/peercontract.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace {

// A reply over loopback or a near network comes within tens of microseconds,
// about what a sleeping thread takes to wake. Spinning a little longer than
// that first makes eight updates at once about a third faster where cores
// are to spare (bench_plantupdate); past it, the wait sleeps.
constexpr qint64 SpinNs = 200000;

#ifdef _WIN32
using NativeSocket = SOCKET;
using SendLength = int;
#else
using NativeSocket = int;
using SendLength = size_t;
#endif

// The key of a sender: IPv4-mapped senders of a dual-stack socket count as
// the IPv4 address they carry.
quint32 addressKey(const QHostAddress &address) { return address.toIPv4Address(); }

// Dual-stack IPv6 where the machine has it, else IPv4.
int socketFamily(qintptr descriptor)
{
    sockaddr_storage local = {};
    socklen_t length = sizeof(local);
    if (::getsockname(NativeSocket(descriptor), reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return AF_INET6;
    return local.ss_family;
}

// The Converter's command port in the family `endpoint` names; its length.
socklen_t converterEndpoint(const QHostAddress &converter, sockaddr_storage *endpoint)
{
    const quint32 ipv4 = qToBigEndian(addressKey(converter));
    const quint16 port = qToBigEndian(quint16(Peer::ConverterCommandPort));
    if (endpoint->ss_family == AF_INET) {
        auto *to = reinterpret_cast<sockaddr_in *>(endpoint);
        *to = sockaddr_in{};
        to->sin_family = AF_INET;
        to->sin_port = port;
        std::memcpy(&to->sin_addr, &ipv4, sizeof(ipv4));
        return sizeof(sockaddr_in);
    }
    auto *to = reinterpret_cast<sockaddr_in6 *>(endpoint);
    *to = sockaddr_in6{};
    to->sin6_family = AF_INET6;
    to->sin6_port = port;
    // IPv4-mapped: ::ffff:a.b.c.d
    to->sin6_addr.s6_addr[10] = 0xff;
    to->sin6_addr.s6_addr[11] = 0xff;
    std::memcpy(&to->sin6_addr.s6_addr[12], &ipv4, sizeof(ipv4));
    return sizeof(sockaddr_in6);
}

} // namespace

ConverterChannel::ConverterChannel(SharedCommandPort &port, const QHostAddress &converter)
    : port(port), address(converter)
{}

ConverterChannel::~ConverterChannel() { port.close(addressKey(address)); }

void ConverterChannel::send(const QHostAddress &converter, const QByteArray &datagram)
{
    Q_ASSERT(addressKey(converter) == addressKey(address));
    port.send(address, datagram);
}

std::optional<LinkReply>
ConverterChannel::waitFor(const std::function<bool(const LinkReply &)> &wanted, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&mutex);
    for (;;) {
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
        const int seen = delivered;
        lock.unlock();
        const bool moved = port.spinWhile(delivered, seen);
        lock.relock();
        if (!moved && inbox.isEmpty())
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
    ++delivered;
    arrived.wakeAll();
}

SharedCommandPort::SharedCommandPort() : mostSpinning(std::max(0, QThread::idealThreadCount() - 2))
{
    thread.setObjectName(QStringLiteral("command port"));
    thread.start();
}

SharedCommandPort::~SharedCommandPort()
{
    if (socket)
        QObject::connect(&thread, &QThread::finished, socket, &QObject::deleteLater);
    thread.quit();
    thread.wait();
}

bool SharedCommandPort::bind(QString *error)
{
    Q_ASSERT(!socket);
    auto *created = new QUdpSocket;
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
    descriptor = created->socketDescriptor();
    family = socketFamily(descriptor);
    return true;
}

std::unique_ptr<ConverterChannel> SharedCommandPort::open(const QHostAddress &converter)
{
    QMutexLocker lock(&channelsMutex);
    const quint32 key = addressKey(converter);
    if (channels.contains(key))
        return nullptr;
    std::unique_ptr<ConverterChannel> channel(new ConverterChannel(*this, converter));
    channels.insert(key, channel.get());
    return channel;
}

// Straight on the descriptor, from the operation's own thread: a UDP send is
// one system call, safe beside the port's thread reading, whereas a hop
// through that thread's event loop for every request made it the bottleneck
// of a run on many Converters.
void SharedCommandPort::send(const QHostAddress &converter, const QByteArray &datagram)
{
    if (descriptor < 0)
        return;
    sockaddr_storage to = {};
    to.ss_family = decltype(to.ss_family)(family);
    const socklen_t length = converterEndpoint(converter, &to);
    ::sendto(NativeSocket(descriptor), datagram.constData(), SendLength(datagram.size()), 0,
             reinterpret_cast<const sockaddr *>(&to), length);
}

bool SharedCommandPort::spinWhile(const std::atomic<int> &counter, int seen)
{
    if (spinning.fetch_add(1) >= mostSpinning) {
        --spinning;
        return false;
    }
    QElapsedTimer spin;
    spin.start();
    while (counter == seen && spin.nsecsElapsed() < SpinNs) {
    }
    --spinning;
    return counter != seen;
}

void SharedCommandPort::close(quint32 converter)
{
    QMutexLocker lock(&channelsMutex);
    channels.remove(converter);
}

void SharedCommandPort::receivePending(QUdpSocket &socket)
{
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram received = socket.receiveDatagram(Peer::LargestDatagram);
        const LinkReply reply{received.senderAddress(), received.data()};
        // Held while delivering, so that no channel closes under the call.
        QMutexLocker lock(&channelsMutex);
        if (ConverterChannel *channel = channels.value(addressKey(reply.from)))
            channel->deliver(reply);
    }
}
