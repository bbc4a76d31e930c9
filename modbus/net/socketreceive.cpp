/*
 * Waits for a socket with the system's poll call, then takes what is there with one recv. Small
 * wrappers hide the differences between Windows and POSIX from receiveFromSocket. An interrupted
 * call reports Open with nothing appended, so a caller that needs more bytes calls again and keeps
 * its own deadline.
 */
#include "modbus/net/socketreceive.h"

#include <cerrno>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#endif

namespace {
#ifdef _WIN32
int pollSocket(pollfd *watched, int timeoutMs) { return ::WSAPoll(watched, 1, timeoutMs); }
int receiveSome(qintptr descriptor, char *buffer, int size)
{
    return ::recv(SOCKET(descriptor), buffer, size, 0);
}
bool interrupted() { return WSAGetLastError() == WSAEWOULDBLOCK; }
#else
int pollSocket(pollfd *watched, int timeoutMs) { return ::poll(watched, 1, timeoutMs); }
int receiveSome(qintptr descriptor, char *buffer, int size)
{
    return int(::recv(int(descriptor), buffer, size_t(size), 0));
}
bool interrupted() { return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK; }
#endif

// More than the longest Modbus TCP reply (260 bytes): one call takes it.
constexpr int ChunkSize = 512;
} // namespace

SocketReceive receiveFromSocket(qintptr descriptor, int timeoutMs, QByteArray &into)
{
    pollfd watched{};
    watched.fd = decltype(watched.fd)(descriptor);
    // A hang-up or an error ends the wait too, although only POLLIN is asked for; recv then tells
    // a close from data.
    watched.events = POLLIN;
    const int ready = pollSocket(&watched, timeoutMs);
    if (ready == 0)
        return SocketReceive::TimedOut;
    if (ready < 0)
        return interrupted() ? SocketReceive::Open : SocketReceive::Closed;
    char chunk[ChunkSize];
    // Bytes beyond ChunkSize stay in the socket for the next call.
    const int size = receiveSome(descriptor, chunk, ChunkSize);
    if (size > 0) {
        into.append(chunk, size);
        return SocketReceive::Open;
    }
    // 0 bytes from a readable socket is the peer's close.
    return size < 0 && interrupted() ? SocketReceive::Open : SocketReceive::Closed;
}
