/*
 * Sends and receives UDP datagrams over one blocking socket, with the Winsock and POSIX
 * differences kept in a few small helpers. bind() opens the socket and fixes its address family,
 * which send() later uses to build the peer's address, so it comes before any traffic. receive()
 * waits, optionally with a timeout, and copies one datagram out with its sender; readable() waits
 * on several sockets at once. shutDown() raises a flag and then wakes a blocked receive(), which
 * ends on seeing it.
 */
#include "blockingudpsocket.h"

#include "link/peercontract.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// The few calls that differ between Winsock and POSIX sockets.
#ifdef _WIN32
using ReceivedSize = int;
constexpr int SendFlags = 0;
qintptr openDatagramSocket(int family)
{
    // Qt's network module starts Winsock too; the count keeps both balanced.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    // The static runs WSAStartup once and keeps its outcome, so after a failed start each later
    // open also gives -1.
    return started ? qintptr(::socket(family, SOCK_DGRAM, 0)) : -1;
}
void closeSocket(qintptr fd) { ::closesocket(SOCKET(fd)); }
// Winsock wakes a blocked receive only by closing the socket.
void wakeReceive(qintptr fd) { ::closesocket(SOCKET(fd)); }
int pollSockets(pollfd *watched, size_t count, int timeoutMs)
{
    return ::WSAPoll(watched, ULONG(count), timeoutMs);
}
QString lastSocketError() { return QString::number(WSAGetLastError()); }
#else
using ReceivedSize = ssize_t;
// Keeps a send from raising SIGPIPE, which would end the process by default.
constexpr int SendFlags = MSG_NOSIGNAL;
qintptr openDatagramSocket(int family) { return ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0); }
void closeSocket(qintptr fd) { ::close(int(fd)); }
// Wakes a receive even on an unconnected datagram socket, though it reports
// ENOTCONN.
void wakeReceive(qintptr fd) { ::shutdown(int(fd), SHUT_RDWR); }
int pollSockets(pollfd *watched, size_t count, int timeoutMs)
{
    return ::poll(watched, nfds_t(count), timeoutMs);
}
QString lastSocketError() { return QString::fromLocal8Bit(std::strerror(errno)); }
#endif

// The address in the socket's own family: an IPv6 socket reaches an IPv4
// peer through its mapped address.
socklen_t toSockAddr(const QHostAddress &address, quint16 port, int family, sockaddr_storage *out)
{
    std::memset(out, 0, sizeof *out);
    if (family == AF_INET) {
        auto *v4 = reinterpret_cast<sockaddr_in *>(out);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        // toIPv4Address() gives a number in host order, so it is swapped here; the IPv6 bytes
        // below are already in network order and are copied as they are.
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
        return sizeof *v4;
    }
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(out);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
    return sizeof *v6;
}

quint16 portOf(const sockaddr_storage &address)
{
    return ntohs(address.ss_family == AF_INET
                     ? reinterpret_cast<const sockaddr_in &>(address).sin_port
                     : reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
}
} // namespace

BlockingUdpSocket::BlockingUdpSocket() : buffer(Peer::LargestDatagram, Qt::Uninitialized) {}

// On Windows shutDown() has already closed the handle, and its number may since belong to another
// socket, so it must not be closed twice. On POSIX shutDown() leaves the descriptor open, and it
// is closed here in either case.
BlockingUdpSocket::~BlockingUdpSocket()
{
#ifdef _WIN32
    if (fd >= 0 && !down)
#else
    if (fd >= 0)
#endif
        closeSocket(fd);
}

bool BlockingUdpSocket::bind(const QHostAddress &address, quint16 port, QString *error)
{
    // Anything but an IPv4 address gets an IPv6 socket. With port 0 the system picks a free port,
    // which localPort() then reports.
    family = address.protocol() == QAbstractSocket::IPv4Protocol ? AF_INET : AF_INET6;
    fd = openDatagramSocket(family);
    sockaddr_storage local;
    const socklen_t length = toSockAddr(address, port, family, &local);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&local), length) == 0)
        return true;
    *error = lastSocketError();
    return false;
}

quint16 BlockingUdpSocket::localPort() const
{
    sockaddr_storage local;
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return 0;
    return portOf(local);
}

// A negative timeout skips the poll and blocks in recvfrom; 0 only looks at what has already
// arrived. Nothing is returned on a timeout, a failed poll or a shutdown.
std::optional<ReceivedDatagram> BlockingUdpSocket::receive(int timeoutMs)
{
    while (!down) {
        if (timeoutMs >= 0 && !waitUntilReadable(timeoutMs))
            return std::nullopt;
        sockaddr_storage from;
        socklen_t fromLength = sizeof from;
        const ReceivedSize size = ::recvfrom(fd, buffer.data(), int(buffer.size()), 0,
                                             reinterpret_cast<sockaddr *>(&from), &fromLength);
        // A shut-down socket returns at once, with nothing from anyone.
        if (down)
            break;
        // Only a negative size is an error: 0 is a valid empty datagram and is returned like any
        // other.
        if (size < 0)
            continue; // interrupted, or an error queued by an earlier send
        ReceivedDatagram datagram;
        // Copied, because the next receive overwrites the buffer.
        datagram.data = QByteArray(buffer.constData(), size);
        datagram.sender.setAddress(reinterpret_cast<const sockaddr *>(&from));
        datagram.senderPort = portOf(from);
        return datagram;
    }
    return std::nullopt;
}

bool BlockingUdpSocket::waitUntilReadable(int timeoutMs) const
{
    pollfd watched{};
    watched.fd = decltype(watched.fd)(fd);
    watched.events = POLLIN;
    return pollSockets(&watched, 1, timeoutMs) > 0;
}

// Returns indices into `sockets`, not descriptors: with the first and third of three ready, {0,
// 2}. A timeout or a failed poll gives an empty list.
std::vector<int> BlockingUdpSocket::readable(const std::vector<BlockingUdpSocket *> &sockets,
                                             int timeoutMs)
{
    std::vector<pollfd> watched(sockets.size());
    for (size_t i = 0; i < sockets.size(); ++i) {
        watched[i].fd = decltype(watched[i].fd)(sockets[i]->fd);
        watched[i].events = POLLIN;
    }
    std::vector<int> ready;
    if (pollSockets(watched.data(), watched.size(), timeoutMs) <= 0)
        return ready;
    // Any event counts, not just POLLIN, so a socket with an error or a hang-up is listed too.
    for (size_t i = 0; i < watched.size(); ++i)
        if (watched[i].revents != 0)
            ready.push_back(int(i));
    return ready;
}

// The result of sendto is dropped, so a caller does not learn of a datagram that could not be
// sent.
void BlockingUdpSocket::send(const QByteArray &datagram, const QHostAddress &to, quint16 toPort)
{
    sockaddr_storage peer;
    const socklen_t length = toSockAddr(to, toPort, family, &peer);
    ::sendto(fd, datagram.constData(), int(datagram.size()), SendFlags,
             reinterpret_cast<const sockaddr *>(&peer), length);
}

void BlockingUdpSocket::shutDown()
{
    // Set before the wake: a receive() woken first could find the flag still false and take the
    // wake-up for an empty datagram.
    down = true;
    wakeReceive(fd);
}
