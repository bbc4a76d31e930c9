// converter-sim behind a LinkProxy on loopback, with what the tests read back
// from it: the file it stores and the station name it has committed. The
// simulator logs each datagram, so that a test can wait until it is idle.
#pragma once

#include "harness/rununtil.h"
#include "linkproxy.h"
#include "tests/link/linktestsupport.h"
#include "tests/support/hostileupdates.h"
#include "tests/support/linkfaults.h"
#include "tests/support/simprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

class ProxiedConverter
{
public:
    explicit ProxiedConverter(const QString &directory,
                              const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
        : proxy(address), directory(directory)
    {}

    bool start(const QStringList &options = {})
    {
        if (!proxy.isBound())
            return false;
        sim = std::make_unique<SimProcess>(
            QStringList{"--port", "0", "--reply-port", QString::number(proxy.replyPort()),
                        "--modbus-port", "0", "--state", directory.filePath("state.json"),
                        "--files", directory.path()}
            + options);
        if (!sim->waitUntilListening())
            return false;
        proxy.forwardTo(sim->port);
        return true;
    }

    // Waits until the simulator has handled every datagram passed on to it
    // and the proxy has passed on every answer, which its log tells.
    bool settled(int timeoutMs = 10000)
    {
        return runUntil(
            [this] {
                return proxy.heldBack() == 0
                       && sim->errorOutput.count(QStringLiteral("converter-sim: <- "))
                              == proxy.passedToConverter()
                       && sim->errorOutput.count(QStringLiteral("converter-sim: -> "))
                              == proxy.receivedFromConverter();
            },
            timeoutMs);
    }

    // Loses the reply that `fault` names or holds it back lateMs, and counts
    // the requests the client sends after that reply has left the simulator.
    void injectFault(const LinkFault &fault, int lateMs)
    {
        repliesOfFaultKind = 0;
        faultStruck = false;
        requestsAfterFault = 0;
        proxy.setPolicy(
            [this, fault, lateMs](LinkProxy::Direction direction, const QByteArray &datagram) {
                if (direction == LinkProxy::Direction::ToConverter) {
                    requestsAfterFault += faultStruck;
                    return LinkProxy::Fate();
                }
                const bool strikes = !faultStruck && !datagram.isEmpty()
                                     && quint8(datagram.at(0)) == fault.replyKind
                                     && ++repliesOfFaultKind == fault.occurrence;
                faultStruck = faultStruck || strikes;
                return strikes ? LinkProxy::Fate{!fault.late, fault.late ? lateMs : 0}
                               : LinkProxy::Fate();
            });
    }

    // The software the Converter holds before a test's update.
    bool storeFile(const QByteArray &bytes) const
    {
        QFile file(directory.filePath("Converter_new"));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Plays a row's peer: every FileDataAck repeated, the second FileData
    // lost, where the row says so; the file is rewritten in place as the
    // second FileData passes, where the row says so. The kind of every
    // request is kept in `requests`.
    void playHostilePeer(const HostileUpdate &row, const HostileFile &file)
    {
        requests.clear();
        const HostileUpdate::Peer peer = row.peer;
        const bool rewrite = row.file == HostileUpdate::File::RewrittenWhileSent;
        proxy.setPolicy(
            [this, peer, rewrite, &file, chunks = 0](LinkProxy::Direction direction,
                                                     const QByteArray &datagram) mutable {
                const int kind = datagram.isEmpty() ? 0 : quint8(datagram.at(0));
                if (direction == LinkProxy::Direction::ToAssistant) {
                    const bool repeat =
                        peer != HostileUpdate::Peer::Honest && kind == Peer::FileDataAck;
                    return LinkProxy::Fate{false, 0, repeat ? 2 : 1};
                }
                requests << kind;
                if (kind != Peer::FileData || ++chunks != 2)
                    return LinkProxy::Fate();
                if (rewrite)
                    file.rewriteInPlace();
                return LinkProxy::Fate{peer == HostileUpdate::Peer::DuplicatedAcksOneDataLost, 0};
            });
    }

    QByteArray storedFile() const { return contents(directory.filePath("Converter_new")); }
    // What the simulator has committed: its factory name until then.
    QString storedStationName() const
    {
        const QByteArray state = contents(directory.filePath("state.json"));
        return state.isNull()
                   ? QStringLiteral("<factory>")
                   : QJsonDocument::fromJson(state).object().value("stationName").toString();
    }

    static QByteArray contents(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Connects the window and waits for the simulator's settings.
    static bool connectWindow(WindowUnderTest &w, int timeoutMs = 3000)
    {
        w.connectTo(QStringLiteral("127.0.0.1"));
        return runUntil([&] { return w.text("lbStatus").startsWith("SW version: "); }, timeoutMs);
    }

    LinkProxy proxy;
    std::unique_ptr<SimProcess> sim;
    int requestsAfterFault = 0;
    QList<int> requests;

private:
    QDir directory;
    int repliesOfFaultKind = 0;
    bool faultStruck = false;
};
