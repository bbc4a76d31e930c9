// Between the settings record and the form.
#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::onStoredSettings(const QByteArray &) {}
void MainWindow::on_btnSetConfig_clicked() {}
