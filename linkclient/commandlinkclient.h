// The command-line end of the command link: one UDP socket on the
// assistant's port, requests to the Converter's port, replies accepted only
// from the addresses they were sent to. Every wait is bounded by its caller's
// timeout; no host name is ever looked up.
#pragma once

#include "linkclient/commandlink.h"

#include <QString>
#include <QUdpSocket>

class CommandLinkClient : public CommandLink
{
public:
    // As bindCommandPort.
    bool bind(QString *error);

    void send(const QHostAddress &converter, const QByteArray &datagram) override;
    std::optional<LinkReply> waitFor(const std::function<bool(const LinkReply &)> &wanted,
                                     int timeoutMs) override;
    void discardPending() override;

private:
    QUdpSocket socket;
};

// Binds `socket` to the assistant's command port for this process alone; on
// failure the text says why, in words for the person at the terminal.
bool bindCommandPort(QUdpSocket &socket, QString *error);
