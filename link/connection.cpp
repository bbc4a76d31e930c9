// The window's connection states. The command link has no connection on the
// wire: "connected" means the Converter's settings are shown and editable.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QTcpSocket>
#include <QTimer>

void MainWindow::on_btnConnect_clicked()
{
    // Built with the command link.
}

void MainWindow::connected()
{
    // Built with the command link.
}

void MainWindow::disconnected(bool updated)
{
    ui->twSettings->setEnabled(false);
    ui->twRegisters->setEnabled(false);
    ui->btnGetRegisterValues->setEnabled(false);
    ui->btnTraceRegisterValuesStart->setEnabled(false);
    ui->btnTraceRegisterValuesStop->setEnabled(false);

    ui->lbModbusTraceStatus->setText(tr("Trace Modbus Register Values: Stopped"));
    ui->lbModbusTraceStatus->setStyleSheet(QStringLiteral("QLabel {color : black; }"));

    ui->btnUpdate->setEnabled(false);
    ui->btnUpdate_ConvFactRes->setEnabled(false);

    ui->lbStatus->setText(updated ? tr("Updated") : tr("Disconnected"));
    ui->lbStatus_ConvFactRes->clear();
    ui->lbSetConfigResponse->clear();

    tcpSocket->close();
    traceTimer->stop();

    factResVersionMajor = -1;
    factResVersionMinor = -1;
}
