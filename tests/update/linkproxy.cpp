/*
 * Relays datagrams between two sockets: what arrives on one leaves by the other, so the receiver
 * sees the sender address it expects. receive() asks the policy for a fate, and deliver() sends at
 * once or from a timer. The simulator's port must be set before requests are passed on, as it
 * starts at 0.
 */
#include "linkproxy.h"

#include "link/peercontract.h"

#include <QNetworkDatagram>
#include <QTimer>

LinkProxy::LinkProxy(const QHostAddress &converter)
{
    converterSide.bind(converter, Peer::ConverterCommandPort);
    // Port 0 lets the system pick a free port, which replyPort() then reports.
    simSide.bind(QHostAddress::LocalHost, 0);
    QObject::connect(&converterSide, &QUdpSocket::readyRead, &converterSide,
                     [this] { receive(converterSide, Direction::ToConverter); });
    QObject::connect(&simSide, &QUdpSocket::readyRead, &simSide,
                     [this] { receive(simSide, Direction::ToAssistant); });
}

bool LinkProxy::isBound() const
{
    return converterSide.state() == QAbstractSocket::BoundState
           && simSide.state() == QAbstractSocket::BoundState;
}

void LinkProxy::receive(QUdpSocket &from, Direction direction)
{
    while (from.hasPendingDatagrams()) {
        const QByteArray datagram = from.receiveDatagram().data();
        // Counted before the policy decides, so a lost reply counts and a doubled one counts once;
        // toConverter counts each copy sent.
        fromConverter += direction == Direction::ToAssistant;
        const Fate fate = policy ? policy(direction, datagram) : Fate();
        if (fate.lost)
            continue;
        for (int copy = 0; copy < fate.copies; ++copy) {
            if (fate.delayMs <= 0) {
                deliver(direction, datagram);
                continue;
            }
            ++held;
            // The socket is the timer's context, so a pending delivery is dropped when the proxy
            // is destroyed.
            QTimer::singleShot(fate.delayMs, &from, [this, direction, datagram] {
                --held;
                deliver(direction, datagram);
            });
        }
    }
}

void LinkProxy::deliver(Direction direction, const QByteArray &datagram)
{
    if (direction == Direction::ToConverter) {
        ++toConverter;
        simSide.writeDatagram(datagram, QHostAddress::LocalHost, simPort);
    } else {
        converterSide.writeDatagram(datagram, QHostAddress::LocalHost, Peer::AssistantCommandPort);
    }
}
