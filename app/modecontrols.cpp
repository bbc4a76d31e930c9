// The mode and sensor-count radio buttons: each enables only the controls that
// matter for the chosen field bus or sensor count. Nothing is cleared or
// re-selected here except the baud-rate list of the two serial modes.
#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::enableProtocolFrames(bool serial, bool modbus, bool profinet)
{
    ui->serialFrame->setEnabled(serial);
    ui->modbusFrame->setEnabled(modbus);
    ui->profinetFrame->setEnabled(profinet);
}

// PROFIBUS takes only the station address and the baud rate; Modbus RTU also
// the line parameters. The other modes leave these flags alone: their frame
// is disabled anyway.
void MainWindow::enableSerialDetails(bool lineParameters)
{
    for (QComboBox *box : {ui->cbParity, ui->cbDataBits, ui->cbStopBits, ui->cbInterface})
        box->setEnabled(lineParameters);
    ui->leSlaveId->setEnabled(true);
}

void MainWindow::enableSecondSensor(bool enabled)
{
    ui->leRefIp_2->setEnabled(enabled);
    ui->rbSensorBYes_2->setEnabled(enabled);
    ui->rbSensorBNo_2->setEnabled(enabled);
}

void MainWindow::on_rbModbus_clicked(bool checked)
{
    if (checked)
        enableProtocolFrames(false, true, false);
}

void MainWindow::on_rbModbusRtu_clicked(bool checked)
{
    if (!checked)
        return;
    setUpBaudRatesForModbus();
    enableSerialDetails(true);
    enableProtocolFrames(true, true, false);
}

void MainWindow::on_rbEnip_clicked(bool checked)
{
    if (checked)
        enableProtocolFrames(false, false, false);
}

void MainWindow::on_rbProfibus_clicked(bool checked)
{
    if (!checked)
        return;
    setUpBaudRatesForProfiBus();
    enableSerialDetails(false);
    enableProtocolFrames(true, false, false);
}

void MainWindow::on_rbProfinet_clicked(bool checked)
{
    if (checked)
        enableProtocolFrames(false, false, true);
}

void MainWindow::on_rbOneSensor_clicked(bool checked)
{
    if (checked)
        enableSecondSensor(false);
}

void MainWindow::on_rbTwoSensors_clicked(bool checked)
{
    if (checked)
        enableSecondSensor(true);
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

void MainWindow::setUpBaudRatesForModbus() { loadBaudRates(ui->cbBaudRate, modbusBaudRates); }

void MainWindow::setUpBaudRatesForProfiBus() { loadBaudRates(ui->cbBaudRate, profibusBaudRates); }
