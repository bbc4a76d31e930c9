// What a command needs of the command link: send to a Converter, wait for a
// reply, drop late ones. A process talking to one Converter owns the port
// itself (CommandLinkClient); one talking to many shares it, each operation
// seeing only its own Converter's replies (ConverterChannel).
#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <functional>
#include <optional>

struct LinkReply {
    QHostAddress from;
    QByteArray datagram;
};

class CommandLink
{
public:
    virtual ~CommandLink() = default;

    virtual void send(const QHostAddress &converter, const QByteArray &datagram) = 0;

    // The first datagram within timeoutMs that `wanted` accepts; others are
    // dropped. Nothing when the time runs out.
    virtual std::optional<LinkReply> waitFor(const std::function<bool(const LinkReply &)> &wanted,
                                             int timeoutMs) = 0;

    // Drops whatever has arrived so far, e.g. late replies of an earlier step.
    virtual void discardPending() = 0;
};

// The kind byte of a datagram, 0 for an empty one.
quint8 datagramKind(const QByteArray &datagram);
