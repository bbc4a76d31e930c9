// The window's side of the validation pass: reads the fields, lets the pass
// judge them, and colours every examined field, so the engineer sees all
// wrong fields at once.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "validation/addressrules.h"
#include "validation/formpass.h"

#include <algorithm>
#include <utility>

namespace {
const QString WrongFieldStyle = QStringLiteral("QLineEdit {color: red;}");
const QString RightFieldStyle = QStringLiteral("QLineEdit {color: black;}");
} // namespace

bool MainWindow::validateLineEditFields()
{
    // Fields whose typing validator relaxes its rule for a cursor at the end
    // are judged as finished, with the cursor at the start.
    ui->leSlaveId->setCursorPosition(0);
    ui->leProfinetStationName->setCursorPosition(0);
    if (ui->rbOneSensor->isChecked())
        ui->leRefIp_2->setCursorPosition(0);

    FormPassInput input;
    input.refIp1 = ui->leRefIp_1->text();
    input.lan1Ip = ui->leLan1IP->text();
    input.lan1Netmask = ui->leLan1Netmask->text();
    input.lan1Gateway = ui->leLan1Gateway->text();
    input.refIp2 = ui->leRefIp_2->text();
    input.lan2Ip = ui->leLan2IP->text();
    input.lan2Netmask = ui->leLan2Netmask->text();
    input.lan2Gateway = ui->leLan2Gateway->text();
    input.slaveId = ui->leSlaveId->text();
    input.stationName = ui->leProfinetStationName->text();
    input.oneSensor = ui->rbOneSensor->isChecked();
    input.twoSensors = ui->rbTwoSensors->isChecked();
    input.sensorB1 = ui->rbSensorBYes_1->isChecked();
    input.sensorB2 = ui->rbSensorBYes_2->isChecked();
    input.profibus = ui->rbProfibus->isChecked();
    const QList<FieldFault> faults = formPassFaults(input);

    const std::pair<const QString &, QLineEdit *> examined[] = {
        {FormField::RefIp1, ui->leRefIp_1},
        {FormField::Lan1Ip, ui->leLan1IP},
        {FormField::Lan1Netmask, ui->leLan1Netmask},
        {FormField::Lan1Gateway, ui->leLan1Gateway},
        {FormField::RefIp2, ui->leRefIp_2},
        {FormField::Lan2Ip, ui->leLan2IP},
        {FormField::Lan2Netmask, ui->leLan2Netmask},
        {FormField::Lan2Gateway, ui->leLan2Gateway},
        {FormField::SlaveId, ui->leSlaveId},
        {FormField::StationName, ui->leProfinetStationName},
    };
    for (const auto &[name, field] : examined) {
        const QString &fieldName = name; // a lambda cannot capture a structured binding in C++17
        const bool wrong =
            std::any_of(faults.cbegin(), faults.cend(),
                        [&fieldName](const FieldFault &f) { return f.field == fieldName; });
        field->setStyleSheet(wrong ? WrongFieldStyle : RightFieldStyle);
    }
    return faults.isEmpty();
}

bool MainWindow::validateIPAddress(QString inIP) { return AddressRules::isHostAddress(inIP); }

bool MainWindow::validateNetmask(QString inNetmask)
{
    return AddressRules::isContiguousNetmask(inNetmask);
}

bool MainWindow::validateGateway(QString inIP, QString inNetmask, QString inGateway)
{
    return AddressRules::isGatewayInSubnet(inIP, inNetmask, inGateway);
}
