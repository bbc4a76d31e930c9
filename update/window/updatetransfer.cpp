// Software and factory-reset tool transfer over the command link: one
// acknowledged chunk at a time, each sent from the handler of the previous
// acknowledgement, so the window never blocks.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "files/regularfile.h"
#include "link/commanddatagram.h"
#include "link/peercontract.h"
#include "openfiledialog.h"
#include "update/transferdatagrams.h"
#include "update/transferprogress.h"

#include <QDebug>
#include <QDir>
#include <QTimer>

namespace {
// About a hundredth of a second of reading and hashing per part.
constexpr qint64 RecheckPartSize = 1024 * 1024;
} // namespace

void MainWindow::enableUpdateButton()
{
    ui->btnUpdate->setEnabled(true);
    ui->btnUpdate_ConvFactRes->setEnabled(true);
}

void MainWindow::disableUpdateButton()
{
    ui->btnUpdate->setEnabled(false);
    ui->btnUpdate_ConvFactRes->setEnabled(false);
}

void MainWindow::startUpdate()
{
    startTransfer(tr("Converter"), tr("Updating SW..."),
                  QString::fromLatin1(Peer::SoftwareTargetPath));
}

void MainWindow::startUpdateConvFactRes()
{
    startTransfer(tr("ConvFactRes"), tr("Updating factory reset tool..."),
                  QString::fromLatin1(Peer::FactoryResetToolTargetPath));
}

void MainWindow::startTransfer(const QString &filter, const QString &statusText,
                               const QString &targetPath)
{
    const QString fileName =
        askOpenFileName(this, tr("Select Converter SW-Update file"), QDir::currentPath(), filter);
    if (fileName.isEmpty())
        return;
    // Refused before anything is sent: a FIFO or device would block the
    // window or never end.
    if (const std::optional<QString> problem = regularFileProblem(fileName)) {
        qDebug() << "File REFUSED";
        ui->lbStatus->setText(*problem);
        return;
    }

    disconnected(true);
    ui->btnConnect->setEnabled(false);
    ui->pbUpdate->show();
    ui->pbUpdate->setValue(1);
    ui->lbStatus->setText(statusText);
    updateFileName = fileName;
    sendDatagram(fileTransferStartDatagram(targetPath));
    restartCommandTimer();
}

// The command timer's one handler: it also ends a settings write whose
// acknowledgement or Finish did not come in time.
void MainWindow::handleFileTransferTimeout()
{
    awaitedReply.abandon();
    updateRecheck.reset();
    updateFile.close();
    updateFileName.clear();
    commandTimer->stop();
    ui->lbStatus->setText(tr("UPDATE FAILED!"));
    ui->btnConnect->setEnabled(true);
}

void MainWindow::onFileTransferStartAck(const QByteArray &datagram)
{
    if (!replyAwaited(Peer::FileTransferStartAck))
        return;
    qDebug() << "File Transfer Start ACK arrived" << kindInHex(datagram);
    restartCommandTimer();
    sendFileBytes();
}

void MainWindow::onFileDataAck()
{
    if (!replyAwaited(Peer::FileDataAck))
        return;
    restartCommandTimer();
    sendNextChunk();
}

void MainWindow::onFileTransferEndAck(const QByteArray &datagram)
{
    if (!replyAwaited(Peer::FileTransferEndAck))
        return;
    qDebug() << "File Transfer End ACK arrived" << kindInHex(datagram);
    updateFileName.clear();
    sendFinish();
}

void MainWindow::sendFileBytes()
{
    qDebug() << "sendFileBytes started";
    if (openRegularFile(updateFile, updateFileName)) {
        qDebug() << "File OPEN FAILED";
        return;
    }
    updateFileCount = FileSendCount(updateFile.size());
    updateSentBytes.clear();
    // Left open: the running command timer closes it and reports the failure.
    if (updateFileCount.size() > Peer::MaxTransferFileSize) {
        qDebug() << "File size too big!";
        return;
    }
    sendNextChunk();
}

// A part of the file per turn of the event loop, so that the window keeps
// painting while a large file is read again; the end message goes out only
// when the file still holds exactly the bytes sent.
void MainWindow::recheckUpdateFile()
{
    if (!updateRecheck)
        return;
    switch (updateRecheck->step(RecheckPartSize)) {
    case FileRecheck::State::Reading:
        QTimer::singleShot(0, this, [this] { recheckUpdateFile(); });
        return;
    case FileRecheck::State::Different:
        qDebug() << "File CHANGED while it was sent";
        handleFileTransferTimeout();
        return;
    case FileRecheck::State::Same:
        updateRecheck.reset();
        ui->pbUpdate->setValue(100);
        restartCommandTimer();
        sendDatagram(fileTransferEndDatagram());
        return;
    }
}

void MainWindow::sendNextChunk()
{
    QByteArray chunk(Peer::MaxChunkSize, Qt::Uninitialized);
    const qint64 count = updateFile.read(chunk.data(), chunk.size());
    // Only a file that ends at exactly the size it had when opened is sent
    // whole; anything else must not be committed as an executable.
    switch (updateFileCount.judge(count)) {
    case FileSendCount::Read::Failed:
        qDebug() << "File READ FAILED";
        handleFileTransferTimeout();
        return;
    case FileSendCount::Read::Shrunk:
    case FileSendCount::Read::Grown:
        qDebug() << "File SIZE CHANGED";
        handleFileTransferTimeout();
        return;
    case FileSendCount::Read::End:
        updateFile.close();
        // Nothing is awaited while the file is read again.
        commandTimer->stop();
        updateRecheck = std::make_unique<FileRecheck>(updateFileName, updateSentBytes.digest());
        recheckUpdateFile();
        return;
    case FileSendCount::Read::Chunk:
        break;
    }
    chunk.truncate(int(count));
    updateSentBytes.add(chunk);
    const int progress = transferProgress(updateFileCount.size(), updateFileCount.unsent());
    sendDatagram(fileDataDatagram(chunk));
    ui->pbUpdate->setValue(progress);
}
