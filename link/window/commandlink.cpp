// The UDP command link to the Converter: sending requests, taking replies
// only from the Converter, and the two exchanges that close a settings write.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "link/commanddatagram.h"

#include <QDebug>
#include <QTimer>
#include <QUdpSocket>

namespace {
QString kindText(quint8 kind) { return kindInHex(QByteArray(1, char(kind))); }

void traceIgnored(quint8 kind) { qDebug() << "Reply not awaited, ignored" << kindText(kind); }
} // namespace

void MainWindow::sendSettingsRequest()
{
    // No time limit: the Converter may be powered on at any time.
    sendDatagram(QByteArray(1, char(Peer::SettingsRequest)));
}

void MainWindow::sendWithTimeout(const QByteArray &datagram)
{
    restartCommandTimer();
    sendDatagram(datagram);
}

void MainWindow::sendFinish()
{
    restartCommandTimer();
    sendDatagram(finishDatagram(Peer::Finish));
}

void MainWindow::sendDatagram(const QByteArray &datagram)
{
    awaitedReply.sent(Peer::Kind(quint8(datagram.at(0))));
    udpSocket->writeDatagram(datagram, converterAddress, Peer::ConverterCommandPort);
}

void MainWindow::restartCommandTimer()
{
    commandTimer->stop();
    commandTimer->start(Peer::CommandTimeoutMs);
}

// A reply that no step waits for (late, early or repeated) is dropped with a
// trace: acting on it would resume an operation that is already over. A
// surplus acknowledgement during a transfer ends it instead: the chunks and
// the acknowledgements no longer pair, so the Converter may hold a file with
// a chunk missing.
bool MainWindow::replyAwaited(Peer::Kind reply)
{
    switch (awaitedReply.take(reply)) {
    case AwaitedReply::Verdict::Taken:
        return true;
    case AwaitedReply::Verdict::Ignored:
        traceIgnored(reply);
        return false;
    case AwaitedReply::Verdict::OutOfStep:
        qDebug() << "Reply out of step, transfer stopped" << kindText(reply);
        handleFileTransferTimeout();
        return false;
    }
    return false;
}

// One datagram per call; the socket signals again while more are pending.
// Going back to the event loop between replies keeps the window painting
// during a file transfer, whose every reply sends the next chunk at once.
void MainWindow::udpReadyRead()
{
    // Read into the largest datagram and cut to what arrived: one system call per reply.
    QByteArray datagram(Peer::LargestDatagram, Qt::Uninitialized);
    QHostAddress sender;
    const qint64 received = udpSocket->readDatagram(datagram.data(), datagram.size(), &sender);
    if (received < 0)
        return;
    datagram.truncate(int(received));
    // Before the first Connect the address is null, so nothing is taken.
    // The socket listens on IPv4 and IPv6, so an IPv4 sender arrives in
    // its IPv6-mapped form and is compared as IPv4.
    if (!sender.isEqual(converterAddress, QHostAddress::ConvertV4MappedToIPv4))
        return;
    switch (routeReply(datagram)) {
    case ReplyRoute::StoredSettings:
        onStoredSettings(datagram);
        break;
    case ReplyRoute::NewSettingsAck:
        onNewSettingsAck(datagram);
        break;
    case ReplyRoute::FileTransferStartAck:
        onFileTransferStartAck(datagram);
        break;
    case ReplyRoute::FileTransferEndAck:
        onFileTransferEndAck(datagram);
        break;
    case ReplyRoute::FileDataAck:
        onFileDataAck();
        break;
    case ReplyRoute::FinishAck:
        onFinishAck(datagram);
        break;
    case ReplyRoute::Drop:
        break;
    }
}

void MainWindow::onNewSettingsAck(const QByteArray &datagram)
{
    if (!replyAwaited(Peer::NewSettingsAck))
        return;
    qDebug() << "New Settings ACK arrived" << kindInHex(datagram);
    sendFinish();
    // The register decoding follows the byte and word order just written.
    evaluateByteOrder();
    disconnected(false);
}

// A FinishAck answers the Finish that was sent even after its step timed out:
// the Converter has committed, and the window says so.
void MainWindow::onFinishAck(const QByteArray &datagram)
{
    const AwaitedReply::FinishAnswer answer = awaitedReply.takeFinishAck(datagram);
    if (answer == AwaitedReply::FinishAnswer::NotOutstanding) {
        traceIgnored(Peer::FinishAck);
        return;
    }
    commandTimer->stop();
    if (answer != AwaitedReply::FinishAnswer::Committed)
        return;
    ui->pbUpdate->setValue(100);
    disconnected(true);
    ui->btnConnect->setEnabled(true);
}
