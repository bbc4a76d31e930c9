// Software and factory-reset tool transfer over the command link.
#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::enableUpdateButton() {}
void MainWindow::disableUpdateButton() {}
void MainWindow::startUpdate() {}
void MainWindow::startUpdateConvFactRes() {}
void MainWindow::startTransfer(const QString &, const QString &, const QString &) {}
void MainWindow::handleFileTransferTimeout() {}
void MainWindow::onFileTransferStartAck(const QByteArray &) {}
void MainWindow::onFileDataAck() {}
void MainWindow::onFileTransferEndAck(const QByteArray &) {}
void MainWindow::sendFileBytes() {}
void MainWindow::sendNextChunk() {}
