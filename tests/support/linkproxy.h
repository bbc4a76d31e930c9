// Stands on loopback between the window and converter-sim and decides the
// fate of every datagram of the command link: passed on at once, held back,
// or lost, or passed on twice when a test asks for it. The window dials the
// Converter's command port on the proxy's address, one of the test's own
// loopback addresses, so that a simulator run by hand on 127.0.0.1 is no
// obstacle; the simulator is started
// with --reply-port replyPort(), so its replies come back through the proxy,
// which hands them to the window's command port from the Converter's address.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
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

    explicit LinkProxy(const QHostAddress &converter);
    // Why the proxy cannot serve, naming the address that is taken; empty
    // when it can.
    const QString &bindFailure() const { return failure; }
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
    QString failure;
    int held = 0;
    int toConverter = 0;
    int fromConverter = 0;
};
