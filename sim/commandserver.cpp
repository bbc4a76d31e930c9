#include "commandserver.h"

#include "kindnames.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>

namespace {
QString endpoint(const QHostAddress &address, quint16 port)
{
    return QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

QString describe(const QByteArray &datagram)
{
    const QString kind = datagram.isEmpty() ? QStringLiteral("empty datagram")
                                            : kindName(quint8(datagram.at(0)));
    const QString unit = datagram.size() == 1 ? QStringLiteral("byte") : QStringLiteral("bytes");
    return QStringLiteral("%1, %2 %3").arg(kind).arg(datagram.size()).arg(unit);
}
} // namespace

CommandServer::CommandServer(const CommandDispatcher &dispatcher, FaultPlan faults, bool quiet,
                             QObject *parent)
    : QObject(parent), dispatcher(dispatcher), faults(std::move(faults)), quiet(quiet),
      socket(new QUdpSocket(this))
{
    connect(socket, &QUdpSocket::readyRead, this, &CommandServer::readPending);
}

bool CommandServer::listen(const QHostAddress &address, quint16 port, QString *error)
{
    if (socket->bind(address, port, QAbstractSocket::DontShareAddress))
        return true;
    *error = QStringLiteral("cannot listen on %1: %2").arg(endpoint(address, port), socket->errorString());
    return false;
}

quint16 CommandServer::port() const
{
    return socket->localPort();
}

// One datagram per notification, read into room for the largest one rather
// than first asking its size: the socket signals again while more are
// pending, and a file transfer saves two system calls per chunk.
void CommandServer::readPending()
{
    const QNetworkDatagram datagram = socket->receiveDatagram(Peer::LargestDatagram);
    if (datagram.isValid())
        handle(datagram);
}

void CommandServer::handle(const QNetworkDatagram &datagram)
{
    const QByteArray request = datagram.data();
    const HandlerResult result = dispatcher.dispatch(request);
    log([&] {
        return QStringLiteral("<- %1 from %2: %3")
            .arg(describe(request), endpoint(datagram.senderAddress(), quint16(datagram.senderPort())),
                 result.note);
    });
    if (result.reply)
        sendReply(quint8(request.at(0)), *result.reply, datagram.senderAddress(),
                  quint16(datagram.senderPort()));
}

void CommandServer::sendReply(quint8 requestKind, QByteArray reply, const QHostAddress &to,
                              quint16 toPort)
{
    if (faults.dropReplyTo.contains(requestKind)) {
        log([&] {
            return QStringLiteral("-- %1 to %2 dropped (fault injection)").arg(describe(reply), endpoint(to, toPort));
        });
        return;
    }
    if (faults.wrongFinishTag && quint8(reply.at(0)) == Peer::FinishAck && reply.size() > 1)
        reply[1] = char(reply.at(1) ^ 0x20); // still printable, no longer the tag
    const int copies = faults.duplicateReplyTo.contains(requestKind) ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        if (faults.delayMs > 0)
            QTimer::singleShot(faults.delayMs, this, [this, reply, to, toPort] { send(reply, to, toPort); });
        else
            send(reply, to, toPort);
    }
}

void CommandServer::send(const QByteArray &reply, const QHostAddress &to, quint16 toPort)
{
    socket->writeDatagram(reply, to, toPort);
    log([&] { return QStringLiteral("-> %1 to %2").arg(describe(reply), endpoint(to, toPort)); });
}

void CommandServer::print(const QString &line)
{
    std::fprintf(stderr, "converter-sim: %s\n", qUtf8Printable(line));
    std::fflush(stderr);
}
