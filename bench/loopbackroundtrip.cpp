/*
 * Measures datagram round trips over loopback, one at a time: the next request goes out only after
 * the answer to the last has come. Both entry points get a socket from boundSocket() and leave the
 * timing to exchange(). One supplies its own peer, a forked child that echoes until told to end,
 * and the other talks to a server that is already running.
 */
#include "loopbackroundtrip.h"

#include <QByteArray>

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Port and address are stored in network byte order, as the socket calls expect, so `port` is
// passed in host order.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Port 0 lets the kernel pick a free port, which portOf() then reads back. The caller owns the
// descriptor and closes it.
int boundSocket(quint16 port = 0)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = loopback(port);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // A receive gives up after one second, so a lost datagram cannot block either side for ever.
    timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

quint16 portOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    return ntohs(address.sin_port);
}

// Sends `request` from `fd` to the port and times until an answer arrives.
QList<double> exchange(int fd, quint16 port, const QByteArray &request, int exchanges)
{
    const sockaddr_in peer = loopback(port);
    char answer[2048];
    QList<double> microseconds;
    // The first receive that fails ends the run, so the list then holds just the round trips
    // completed before it.
    for (int i = 0; i < exchanges; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ::sendto(fd, request.constData(), size_t(request.size()), 0,
                 reinterpret_cast<const sockaddr *>(&peer), sizeof peer);
        if (::recv(fd, answer, sizeof answer, 0) < 0)
            break;
        microseconds << std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now()
                                                                  - start)
                            .count();
    }
    return microseconds;
}
} // namespace

// `requestBytes` must be above 0, because an empty request would end the echoing child.
QList<double> bareLoopbackRoundTrips(int exchanges, int requestBytes)
{
    // Bound before the fork: requests sent before the child first runs wait in the socket's queue,
    // and the parent can learn the port without asking the child.
    const int echo = boundSocket();
    const quint16 echoPort = portOf(echo);
    const pid_t child = ::fork();
    if (child == 0) {
        // Answers each datagram with one byte; an empty datagram ends it.
        char buffer[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t received;
        // Ends on 0, the empty datagram, and on -1, which also comes after one second without a
        // request. The child then leaves by _exit, which runs none of the exit handlers inherited
        // from the parent.
        while ((received = ::recvfrom(echo, buffer, sizeof buffer, 0,
                                      reinterpret_cast<sockaddr *>(&from), &length))
               > 0)
            ::sendto(echo, buffer, 1, 0, reinterpret_cast<sockaddr *>(&from), length);
        ::_exit(0);
    }
    ::close(echo);
    const int fd = boundSocket();
    const QList<double> microseconds =
        exchange(fd, echoPort, QByteArray(requestBytes, 'x'), exchanges);
    // The empty datagram has to go out before waitpid, which otherwise blocks until the child's
    // own receive times out.
    const sockaddr_in peer = loopback(echoPort);
    ::sendto(fd, "", 0, 0, reinterpret_cast<const sockaddr *>(&peer), sizeof peer);
    ::waitpid(child, nullptr, 0);
    ::close(fd);
    return microseconds;
}

QList<double> peerRoundTrips(int exchanges, quint16 port, quint16 replyPort,
                             const QByteArray &request)
{
    // Bound to the port the peer answers to, which need not be the port the request came from.
    const int fd = boundSocket(replyPort);
    const QList<double> microseconds = exchange(fd, port, request, exchanges);
    ::close(fd);
    return microseconds;
}
