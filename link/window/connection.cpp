// The window's connection states. The command link has no connection on the
// wire: "connected" means the Converter's settings are shown and editable.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "link/net/hostaddresstext.h"
#include "link/serviceaccesscode.h"
#include "link/softwareversion.h"

#include <QTcpSocket>

void MainWindow::on_btnConnect_clicked()
{
    // Ends the previous session first. It resets the factory-reset version but not the software
    // version, which is why that is cleared separately below.
    disconnected(false);
    swVersionMajor = -1;
    swVersionMinor = -1;

    // The address field doubles as the entry for the access code. A code reveals the update and
    // SSH controls and returns before anything is sent, leaving converterAddress unchanged; the
    // field is emptied and focused for the address to come.
    if (isServiceAccessCode(ui->leCurrentLan1Ip->text())) {
        ui->btnUpdate->setVisible(true);
        ui->btnUpdate_ConvFactRes->setVisible(true);
        ui->leCurrentLan1Ip->clear();
        ui->leCurrentLan1Ip->setFocus(Qt::OtherFocusReason);
        ui->lbSSHEnable->setVisible(true);
        ui->rbSSHEnable->setVisible(true);
        ui->rbSSHDisable->setVisible(true);
        return;
    }

    ui->btnUpdate->setEnabled(false);
    ui->btnUpdate_ConvFactRes->setEnabled(false);
    // Must be set before the request goes out: sendDatagram sends to this address, and
    // udpReadyRead drops replies from any other sender.
    converterAddress = hostAddressFromText(ui->leCurrentLan1Ip->text());
    sendSettingsRequest();
    ui->btnConnect->setFocus(Qt::OtherFocusReason);
}

// Expects the version members and unchosenValues to hold the newly read values already, since the
// labels, the update button and the message below are built from them.
void MainWindow::connected()
{
    ui->twSettings->setEnabled(true);
    ui->twRegisters->setEnabled(true);
    ui->btnGetRegisterValues->setEnabled(true);
    ui->btnTraceRegisterValuesStart->setEnabled(true);
    ui->btnTraceRegisterValuesStop->setEnabled(false);

    stopTrace();

    ui->pbUpdate->hide();
    ui->btnUpdate->setEnabled(true);
    ui->btnUpdate_ConvFactRes->setEnabled(true);

    ui->lbStatus->setText(tr("SW version: ") + Peer::versionText({swVersionMajor, swVersionMinor}));
    // Either part being negative counts as unknown, so the -1 values left by disconnected() show
    // as N/A.
    const bool factoryResetKnown = factResVersionMajor >= 0 && factResVersionMinor >= 0;
    ui->lbStatus_ConvFactRes->setText(
        tr("Factory reset version: ")
        + (factoryResetKnown ? Peer::versionText({factResVersionMajor, factResVersionMinor})
                             : tr("N/A")));
    // Shown only by the access code, hidden again for Converters that cannot
    // take a factory-reset tool update.
    if (!Peer::offersFactoryResetToolUpdate({swVersionMajor, swVersionMinor}))
        ui->btnUpdate_ConvFactRes->hide();

    // The pass runs either way: it marks the red fields.
    const bool valid = validateLineEditFields();
    // One label serves both messages, and values still to be chosen take precedence. Invalid
    // fields are marked red even then.
    if (!unchosenValues.isEmpty())
        ui->lbSetConfigResponse->setText(unchosenValuesMessage());
    else if (valid)
        ui->lbSetConfigResponse->clear();
    else
        ui->lbSetConfigResponse->setText(
            tr("The read configuration is incorrect! Please check the red field(s)!"));
}

// Also runs in the middle of a settings write: once when the new settings are acknowledged, and
// again with updated set when the Finish is answered as committed. The software version members
// are left alone.
void MainWindow::disconnected(bool updated)
{
    ui->twSettings->setEnabled(false);
    ui->twRegisters->setEnabled(false);
    ui->btnGetRegisterValues->setEnabled(false);
    ui->btnTraceRegisterValuesStart->setEnabled(false);
    ui->btnTraceRegisterValuesStop->setEnabled(false);

    stopTrace();

    ui->btnUpdate->setEnabled(false);
    ui->btnUpdate_ConvFactRes->setEnabled(false);

    ui->lbStatus->setText(updated ? tr("Updated") : tr("Disconnected"));
    ui->lbStatus_ConvFactRes->clear();
    // Clears the message too, so a caller with something to report must set its text after this
    // call.
    ui->lbSetConfigResponse->clear();

    tcpSocket->close();

    factResVersionMajor = -1;
    factResVersionMinor = -1;
}
