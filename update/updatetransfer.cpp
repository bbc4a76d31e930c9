// Software and factory-reset tool transfer over the command link: one
// acknowledged chunk at a time, each sent from the handler of the previous
// acknowledgement, so the window never blocks.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "link/commanddatagram.h"
#include "link/peercontract.h"
#include "openfiledialog.h"
#include "update/transferdatagrams.h"
#include "update/transferprogress.h"

#include <QDebug>
#include <QDir>
#include <QTimer>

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

    disconnected(true);
    ui->btnConnect->setEnabled(false);
    ui->pbUpdate->show();
    ui->pbUpdate->setValue(1);
    ui->lbStatus->setText(statusText);
    updateFileName = fileName;
    sendDatagram(fileTransferStartDatagram(targetPath));
    restartCommandTimer();
}

void MainWindow::handleFileTransferTimeout()
{
    updateFile.close();
    updateFileName.clear();
    commandTimer->stop();
    ui->lbStatus->setText(tr("UPDATE FAILED!"));
    ui->btnConnect->setEnabled(true);
}

void MainWindow::onFileTransferStartAck(const QByteArray &datagram)
{
    qDebug() << "File Transfer Start ACK arrived" << kindInHex(datagram);
    restartCommandTimer();
    sendFileBytes();
}

void MainWindow::onFileDataAck()
{
    restartCommandTimer();
    sendNextChunk();
}

void MainWindow::onFileTransferEndAck(const QByteArray &datagram)
{
    qDebug() << "File Transfer End ACK arrived" << kindInHex(datagram);
    updateFileName.clear();
    restartCommandTimer();
    sendFinish();
}

void MainWindow::sendFileBytes()
{
    qDebug() << "sendFileBytes started";
    updateFile.setFileName(updateFileName);
    if (!updateFile.open(QIODevice::ReadOnly)) {
        qDebug() << "File OPEN FAILED";
        return;
    }
    updateFileSize = updateFile.size();
    // Left open: the running command timer closes it and reports the failure.
    if (updateFileSize > Peer::MaxTransferFileSize) {
        qDebug() << "File size too big!";
        return;
    }
    sendNextChunk();
}

void MainWindow::sendNextChunk()
{
    QByteArray chunk(Peer::MaxChunkSize, Qt::Uninitialized);
    const qint64 count = updateFile.read(chunk.data(), chunk.size());
    // A failed read of the open file must not pass for its end: the Converter
    // would commit a truncated executable and the window would say "Updated".
    if (count < 0 && updateFile.isOpen()) {
        qDebug() << "File READ FAILED";
        handleFileTransferTimeout();
        return;
    }
    if (count <= 0) {
        ui->pbUpdate->setValue(100);
        updateFile.close();
        sendDatagram(fileTransferEndDatagram());
        return;
    }
    chunk.truncate(int(count));
    // What bytesAvailable() gives for the file as it was opened.
    const int progress =
        transferProgress(updateFileSize, qMax<qint64>(updateFileSize - updateFile.pos(), 0));
    sendDatagram(fileDataDatagram(chunk));
    ui->pbUpdate->setValue(progress);
}
