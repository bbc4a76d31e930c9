/*
 * Sends requests and reads replies on one UDP socket, blocking the calling thread instead of
 * relying on an event loop. Binding comes first, since replies arrive on the bound port; after
 * that a caller sends, then waits with a predicate that decides which datagram ends the wait.
 * Matching the sender is left to that predicate: nothing here compares addresses.
 */
#include "linkclient/commandlinkclient.h"

#include "link/peercontract.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>

bool bindCommandPort(QUdpSocket &socket, QString *error)
{
    // Not shared: with the window open on the same port, replies would be
    // split between the two programs.
    if (socket.bind(QHostAddress::Any, Peer::AssistantCommandPort, QUdpSocket::DontShareAddress))
        return true;
    if (socket.error() == QAbstractSocket::AddressInUseError)
        *error =
            QStringLiteral("UDP port %1 is already in use, probably by an open Quorvel window. "
                           "Replies from Converters arrive on that port; close the other program "
                           "and try again.")
                .arg(Peer::AssistantCommandPort);
    else
        *error = QStringLiteral("cannot open UDP port %1: %2")
                     .arg(Peer::AssistantCommandPort)
                     .arg(socket.errorString());
    return false;
}

bool CommandLinkClient::bind(QString *error) { return bindCommandPort(socket, error); }

void CommandLinkClient::send(const QHostAddress &converter, const QByteArray &datagram)
{
    socket.writeDatagram(datagram, converter, Peer::ConverterCommandPort);
}

std::optional<LinkReply>
CommandLinkClient::waitFor(const std::function<bool(const LinkReply &)> &wanted, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The queue is emptied before the deadline is looked at, so a reply that is already there is
    // still accepted with a timeout of 0.
    for (;;) {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram received = socket.receiveDatagram(Peer::LargestDatagram);
            LinkReply reply{received.senderAddress(), received.data()};
            if (wanted(reply))
                return reply;
        }
        if (deadline.hasExpired())
            return std::nullopt;
        // The result is not needed: whether data came or time ran out, the next round looks at the
        // queue and the deadline again.
        socket.waitForReadyRead(int(deadline.remainingTime()));
    }
}

void CommandLinkClient::discardPending()
{
    while (socket.hasPendingDatagrams())
        socket.receiveDatagram(Peer::LargestDatagram);
}
