// The command port shared by every operation of a run on many Converters:
// one socket on the assistant's port, served by a thread of its own, which
// hands each reply to the channel of the Converter that sent it. A reply
// from an address with no open channel is dropped, as the window drops a
// reply from any address but the one it talks to.
#pragma once

#include "linkclient/commandlink.h"

#include <QHash>
#include <QMutex>
#include <QQueue>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class QUdpSocket;
class SharedCommandPort;

// One Converter's view of the shared port: replies from its address only.
// Its send and waits may run on any one thread, apart from the port's.
class ConverterChannel : public CommandLink
{
public:
    ~ConverterChannel() override;
    ConverterChannel(const ConverterChannel &) = delete;
    ConverterChannel &operator=(const ConverterChannel &) = delete;

    const QHostAddress &converter() const { return address; }
    // Whether anything at all came from the Converter while this was open.
    bool heardFrom() const { return delivered > 0; }

    // Sends to this channel's Converter only: a request elsewhere would be
    // answered to no channel.
    void send(const QHostAddress &converter, const QByteArray &datagram) override;
    std::optional<LinkReply> waitFor(const std::function<bool(const LinkReply &)> &wanted,
                                     int timeoutMs) override;
    void discardPending() override;

private:
    friend class SharedCommandPort;
    ConverterChannel(SharedCommandPort &port, const QHostAddress &converter);
    void deliver(const LinkReply &reply);

    SharedCommandPort &port;
    const QHostAddress address;
    QMutex mutex;
    QWaitCondition arrived;
    QQueue<LinkReply> inbox;
    // Counts the replies delivered, for a wait that spins on it.
    std::atomic<int> delivered = 0;
};

class SharedCommandPort
{
public:
    SharedCommandPort();
    ~SharedCommandPort();
    SharedCommandPort(const SharedCommandPort &) = delete;
    SharedCommandPort &operator=(const SharedCommandPort &) = delete;

    // Binds the assistant's command port for this process alone; on failure
    // the text says why, as for a single Converter.
    bool bind(QString *error);

    // The channel of one Converter; nothing while another one is open for
    // it, so that two operations never share a Converter's replies.
    std::unique_ptr<ConverterChannel> open(const QHostAddress &converter);

private:
    friend class ConverterChannel;
    void send(const QHostAddress &converter, const QByteArray &datagram);
    void close(quint32 converter);
    void receivePending(QUdpSocket &socket);
    // Waits for `counter` to move off `seen` by spinning, for a short while
    // and only on a core to spare; whether it moved.
    bool spinWhile(const std::atomic<int> &counter, int seen);

    QThread thread;
    // Created, read and deleted on `thread` alone.
    QUdpSocket *socket = nullptr;
    // The socket's, for the operations' sends on their own threads.
    qintptr descriptor = -1;
    int family = 0; // the socket's address family
    QMutex channelsMutex;
    QHash<quint32, ConverterChannel *> channels;
    // Spinning waits at most on all cores but two: one for the port's thread
    // to deliver, one for the rest of the machine. None on two cores.
    const int mostSpinning;
    std::atomic<int> spinning = 0;
};
