// The command-line end of the command link: one UDP socket on the
// assistant's port, requests to the Converter's port, replies accepted only
// from the addresses they were sent to. Every wait is bounded by its caller's
// timeout; no host name is ever looked up.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QUdpSocket>

#include <functional>
#include <optional>

struct LinkReply {
    QHostAddress from;
    QByteArray datagram;
};

class CommandLinkClient
{
public:
    // Binds the assistant's command port for this process alone. On failure
    // the text says why, in words for the person at the terminal.
    bool bind(QString *error);

    void send(const QHostAddress &converter, const QByteArray &datagram);

    // The first datagram within timeoutMs that `wanted` accepts; others are
    // dropped. Nothing when the time runs out.
    std::optional<LinkReply> waitFor(const std::function<bool(const LinkReply &)> &wanted,
                                     int timeoutMs);

    // Drops whatever has arrived so far, e.g. late replies of an earlier step.
    void discardPending();

private:
    QUdpSocket socket;
};

// The kind byte of a datagram, 0 for an empty one.
quint8 datagramKind(const QByteArray &datagram);
