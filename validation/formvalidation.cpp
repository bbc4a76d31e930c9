// The pass over the whole form before a write and after a read. Every field
// is examined and coloured, so the engineer sees all wrong fields at once.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "validation/addressrules.h"

#include <initializer_list>

namespace {
constexpr int HighestProfibusAddress = 125;

const QString WrongFieldStyle = QStringLiteral("QLineEdit {color: red;}");
const QString RightFieldStyle = QStringLiteral("QLineEdit {color: black;}");

// Colours a field by the verdict of its own rule and passes the verdict on.
bool markField(QLineEdit *field, bool right)
{
    field->setStyleSheet(right ? RightFieldStyle : WrongFieldStyle);
    return right;
}

// Rules between fields only ever mark red: a field's own rule set black.
void markWrong(std::initializer_list<QLineEdit *> fields)
{
    for (QLineEdit *field : fields)
        field->setStyleSheet(WrongFieldStyle);
}

// The rules read an empty part as 0, so an unfinished four-part entry such
// as 192.168.1. would pass as 192.168.1.0; the field's own typing validator
// knows whether every octet is there.
bool isComplete(const QLineEdit *field)
{
    return field->hasAcceptableInput();
}

// Validators that relax their rules for a cursor at the end (the station
// name) must see the finished text: check with the cursor at the start.
bool acceptableFromStart(QLineEdit *field)
{
    field->setCursorPosition(0);
    return field->hasAcceptableInput();
}
} // namespace

bool MainWindow::validateLineEditFields()
{
    const auto hostRule = [this](const QLineEdit *field) {
        return validateIPAddress(field->text()) && isComplete(field);
    };
    const auto netmaskRule = [this](const QLineEdit *field) {
        return validateNetmask(field->text()) && isComplete(field);
    };
    const auto gatewayRule = [this](const QLineEdit *address, const QLineEdit *netmask,
                                    const QLineEdit *gateway) {
        return validateGateway(address->text(), netmask->text(), gateway->text())
               && isComplete(gateway);
    };

    bool valid = true;

    valid &= markField(ui->leRefIp_1, hostRule(ui->leRefIp_1));
    valid &= markField(ui->leLan1IP, hostRule(ui->leLan1IP));
    valid &= markField(ui->leLan1Netmask, netmaskRule(ui->leLan1Netmask));
    valid &= markField(ui->leLan1Gateway,
                       gatewayRule(ui->leLan1IP, ui->leLan1Netmask, ui->leLan1Gateway));
    // With one sensor the second address is unused; it only has to be a
    // complete entry.
    valid &= markField(ui->leRefIp_2, ui->rbOneSensor->isChecked()
                                          ? acceptableFromStart(ui->leRefIp_2)
                                          : hostRule(ui->leRefIp_2));
    valid &= markField(ui->leLan2IP, hostRule(ui->leLan2IP));
    valid &= markField(ui->leLan2Netmask, netmaskRule(ui->leLan2Netmask));
    valid &= markField(ui->leLan2Gateway,
                       gatewayRule(ui->leLan2IP, ui->leLan2Netmask, ui->leLan2Gateway));

    // Checked in every mode, whether the field is used or not.
    const bool slaveIdInRange = acceptableFromStart(ui->leSlaveId)
                                && !(ui->rbProfibus->isChecked()
                                     && ui->leSlaveId->text().toInt() > HighestProfibusAddress);
    valid &= markField(ui->leSlaveId, slaveIdInRange);
    valid &= markField(ui->leProfinetStationName, acceptableFromStart(ui->leProfinetStationName));

    // Two refractometers may share an address only when exactly one of them
    // is a sensor B.
    const bool exactlyOneSensorB =
        (ui->rbSensorBYes_1->isChecked() && ui->rbSensorBNo_2->isChecked())
        || (ui->rbSensorBYes_2->isChecked() && ui->rbSensorBNo_1->isChecked());
    if (ui->leRefIp_1->text() == ui->leRefIp_2->text() && ui->rbTwoSensors->isChecked()
        && !exactlyOneSensorB) {
        markWrong({ui->leRefIp_1, ui->leRefIp_2});
        valid = false;
    }

    // LAN1 and LAN2 must be different networks; judged on the first three
    // octets whatever the netmasks say.
    if (AddressRules::sameFirstThreeOctets(ui->leLan1IP->text(), ui->leLan2IP->text())) {
        markWrong({ui->leLan1IP, ui->leLan2IP});
        valid = false;
    }

    // The refractometers must be reachable in the LAN2 subnet.
    if (!validateGateway(ui->leLan2IP->text(), ui->leLan2Netmask->text(), ui->leRefIp_1->text())) {
        markWrong({ui->leLan2IP, ui->leLan2Netmask, ui->leRefIp_1});
        valid = false;
    }
    if (ui->rbTwoSensors->isChecked()
        && !validateGateway(ui->leLan2IP->text(), ui->leLan2Netmask->text(),
                            ui->leRefIp_2->text())) {
        markWrong({ui->leLan2IP, ui->leLan2Netmask, ui->leRefIp_2});
        valid = false;
    }

    return valid;
}

bool MainWindow::validateIPAddress(QString inIP)
{
    return AddressRules::isHostAddress(inIP);
}

bool MainWindow::validateNetmask(QString inNetmask)
{
    return AddressRules::isContiguousNetmask(inNetmask);
}

bool MainWindow::validateGateway(QString inIP, QString inNetmask, QString inGateway)
{
    return AddressRules::isGatewayInSubnet(inIP, inNetmask, inGateway);
}
