// The UDP command link to the Converter.
#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::sendSettingsRequest() {}
void MainWindow::sendWithTimeout(const QByteArray &) {}
void MainWindow::sendFinish() {}
void MainWindow::sendDatagram(const QByteArray &) {}
void MainWindow::restartCommandTimer() {}
void MainWindow::udpReadyRead() {}
void MainWindow::onNewSettingsAck(const QByteArray &) {}
void MainWindow::onFinishAck(const QByteArray &) {}
