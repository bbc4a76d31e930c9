// The Modbus register monitor: descriptor file, reads and the trace.
#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::readSettingsFromJson() {}
void MainWindow::evaluateByteOrder() {}
int MainWindow::SendRequestInt(int) { return 0; }
void MainWindow::SendRequest(int, int) {}
void MainWindow::SendRequests() {}
void MainWindow::on_btnTraceRegisterValuesStart_clicked() {}
void MainWindow::on_btnTraceRegisterValuesStop_clicked() {}
void MainWindow::on_btnGetRegisterValues_clicked() {}
void MainWindow::readyRead() {}
void MainWindow::processError(QProcess::ProcessError) {}
