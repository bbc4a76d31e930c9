// A UDP socket whose owner waits for each datagram in a blocking receive, as
// a device's firmware loop does: no event loop stands between a request
// arriving and its handling. POSIX sockets, or Winsock on Windows.
#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <atomic>
#include <optional>
#include <vector>

struct ReceivedDatagram {
    QByteArray data;
    QHostAddress sender;
    quint16 senderPort = 0;
};

class BlockingUdpSocket
{
public:
    BlockingUdpSocket();
    ~BlockingUdpSocket();
    BlockingUdpSocket(const BlockingUdpSocket &) = delete;
    BlockingUdpSocket &operator=(const BlockingUdpSocket &) = delete;

    // Exclusive: refuses an address and port that another socket holds.
    bool bind(const QHostAddress &address, quint16 port, QString *error);
    quint16 localPort() const;

    // Waits for the next datagram, no longer than timeoutMs unless that is
    // negative. None when the time ran out or the socket was shut down.
    std::optional<ReceivedDatagram> receive(int timeoutMs);
    void send(const QByteArray &datagram, const QHostAddress &to, quint16 toPort);

    // Wakes a receive waiting on another thread; every later one returns none.
    void shutDown();
    bool isShutDown() const { return down; }

    // The indexes of the sockets that have a datagram waiting or were shut
    // down, after one wait of at most timeoutMs (for ever when negative) on
    // all of them: one thread serves many sockets this way.
    static std::vector<int> readable(const std::vector<BlockingUdpSocket *> &sockets,
                                     int timeoutMs);

private:
    bool waitUntilReadable(int timeoutMs) const;

    qintptr fd = -1; // a SOCKET on Windows
    int family = 0;
    std::atomic<bool> down{false};
    // Room for the largest datagram, kept between receives.
    QByteArray buffer;
};
