// The mode and sensor-count radio buttons: each enables only the controls that
// matter for the chosen field bus or sensor count. Nothing is cleared or
// re-selected here except the baud-rate list of the two serial modes.
#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::on_rbModbus_clicked(bool checked)
{
    if (!checked)
        return;
    ui->serialFrame->setEnabled(false);
    ui->modbusFrame->setEnabled(true);
    ui->profinetFrame->setEnabled(false);
}

void MainWindow::on_rbModbusRtu_clicked(bool checked)
{
    if (!checked)
        return;
    setUpBaudRatesForModbus();
    ui->serialFrame->setEnabled(true);
    ui->cbParity->setEnabled(true);
    ui->cbDataBits->setEnabled(true);
    ui->cbStopBits->setEnabled(true);
    ui->cbInterface->setEnabled(true);
    ui->leSlaveId->setEnabled(true);
    ui->modbusFrame->setEnabled(true);
    ui->profinetFrame->setEnabled(false);
}

void MainWindow::on_rbEnip_clicked(bool checked)
{
    if (!checked)
        return;
    ui->serialFrame->setEnabled(false);
    ui->modbusFrame->setEnabled(false);
    ui->profinetFrame->setEnabled(false);
}

void MainWindow::on_rbProfibus_clicked(bool checked)
{
    if (!checked)
        return;
    setUpBaudRatesForProfiBus();
    ui->serialFrame->setEnabled(true);
    // PROFIBUS takes only the station address and the baud rate.
    ui->cbParity->setEnabled(false);
    ui->cbDataBits->setEnabled(false);
    ui->cbStopBits->setEnabled(false);
    ui->cbInterface->setEnabled(false);
    ui->leSlaveId->setEnabled(true);
    ui->modbusFrame->setEnabled(false);
    ui->profinetFrame->setEnabled(false);
}

void MainWindow::on_rbProfinet_clicked(bool checked)
{
    if (!checked)
        return;
    ui->serialFrame->setEnabled(false);
    ui->modbusFrame->setEnabled(false);
    ui->profinetFrame->setEnabled(true);
}

void MainWindow::on_rbOneSensor_clicked(bool checked)
{
    if (!checked)
        return;
    ui->leRefIp_2->setEnabled(false);
    ui->rbSensorBYes_2->setEnabled(false);
    ui->rbSensorBNo_2->setEnabled(false);
}

void MainWindow::on_rbTwoSensors_clicked(bool checked)
{
    if (!checked)
        return;
    ui->leRefIp_2->setEnabled(true);
    ui->rbSensorBYes_2->setEnabled(true);
    ui->rbSensorBNo_2->setEnabled(true);
}

namespace {
// Clearing leaves no current item, so the first insertion makes index 0
// current: a reload always starts at the lowest rate.
void loadBaudRates(QComboBox *box, const QStringList &rates)
{
    box->clear();
    for (int i = 0; i < rates.size(); ++i)
        box->insertItem(i, rates.at(i));
}
} // namespace

void MainWindow::setUpBaudRatesForModbus()
{
    loadBaudRates(ui->cbBaudRate, modbusBaudRates);
}

void MainWindow::setUpBaudRatesForProfiBus()
{
    loadBaudRates(ui->cbBaudRate, profibusBaudRates);
}
