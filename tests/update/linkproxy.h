// Stands on loopback between the window and converter-sim and decides the
// fate of every datagram of the command link: passed on at once, held back,
// or lost, or passed on twice when a test asks for it. The window dials the
// Converter's command port on the proxy's address; the simulator is started
// with --reply-port replyPort(), so its replies come back through the proxy,
// which hands them to the window's command port from the Converter's address.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>

#include <functional>

class LinkProxy
{
public:
    enum class Direction {
        ToConverter,
        ToAssistant
    };
    struct Fate {
        bool lost = false;
        int delayMs = 0; // 0: passed on at once
        int copies = 1;  // 2: a peer that repeats itself
    };
    // Asked once per datagram, in order of arrival.
    using Policy = std::function<Fate(Direction, const QByteArray &)>;

    // Stands in for the Converter at `converter`.
    explicit LinkProxy(const QHostAddress &converter = QHostAddress(QHostAddress::LocalHost));
    // False when the Converter's command port on its address is taken.
    bool isBound() const;
    quint16 replyPort() const { return simSide.localPort(); }
    void forwardTo(quint16 simCommandPort) { simPort = simCommandPort; }
    // The default passes everything on at once.
    void setPolicy(Policy policy) { this->policy = std::move(policy); }

    int heldBack() const { return held; }
    // Datagrams passed on to the simulator, and received from it.
    int passedToConverter() const { return toConverter; }
    int receivedFromConverter() const { return fromConverter; }

private:
    void receive(QUdpSocket &from, Direction direction);
    void deliver(Direction direction, const QByteArray &datagram);

    QUdpSocket converterSide;
    QUdpSocket simSide;
    quint16 simPort = 0;
    Policy policy;
    int held = 0;
    int toConverter = 0;
    int fromConverter = 0;
};
