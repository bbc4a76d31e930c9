// The pass over the whole form before a write and after a read.
#include "mainwindow.h"
#include "ui_mainwindow.h"

bool MainWindow::validateLineEditFields() { return false; }
bool MainWindow::validateIPAddress(QString) { return false; }
bool MainWindow::validateNetmask(QString) { return false; }
bool MainWindow::validateGateway(QString, QString, QString) { return false; }
