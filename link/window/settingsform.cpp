// Between the settings record and the form: the window keeps no copy of the
// configuration, the widgets are the configuration.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "link/convertersettings.h"
#include "link/softwareversion.h"
#include "link/unshownvalues.h"

#include <QDebug>

#include <algorithm>
#include <iterator>

namespace {
void check(bool first, QRadioButton *ifTrue, QRadioButton *ifFalse)
{
    (first ? ifTrue : ifFalse)->setChecked(true);
}

void showStationName(Ui_MainWindow *ui, const QString &name)
{
    qDebug() << QStringLiteral("StatNameLength: %1").arg(name.size());
    qDebug() << QStringLiteral("StatName: ") + name;
    ui->leProfinetStationName->setText(name);
}

// How the window's message names a field, alone and with what the Converter
// reported.
struct FieldNaming {
    SettingsField field;
    const char *name;
    const char *withReported;
};

const FieldNaming &namingOf(SettingsField field)
{
    static const FieldNaming namings[] = {
        {SettingsField::Mode, QT_TRANSLATE_NOOP("MainWindow", "mode"),
         QT_TRANSLATE_NOOP("MainWindow", "mode %1")},
        {SettingsField::BaudRate, QT_TRANSLATE_NOOP("MainWindow", "baud rate"),
         QT_TRANSLATE_NOOP("MainWindow", "baud rate %1")},
        {SettingsField::Parity, QT_TRANSLATE_NOOP("MainWindow", "parity"),
         QT_TRANSLATE_NOOP("MainWindow", "parity %1")},
        {SettingsField::DataBits, QT_TRANSLATE_NOOP("MainWindow", "data bits"),
         QT_TRANSLATE_NOOP("MainWindow", "data bits %1")},
        {SettingsField::StopBits, QT_TRANSLATE_NOOP("MainWindow", "stop bits"),
         QT_TRANSLATE_NOOP("MainWindow", "stop bits %1")},
        {SettingsField::SerialInterface, QT_TRANSLATE_NOOP("MainWindow", "interface"),
         QT_TRANSLATE_NOOP("MainWindow", "interface %1")},
        {SettingsField::StationName, QT_TRANSLATE_NOOP("MainWindow", "station name"),
         QT_TRANSLATE_NOOP("MainWindow", "station name of %1 characters")},
    };
    return *std::find_if(std::begin(namings), std::end(namings),
                         [field](const FieldNaming &naming) { return naming.field == field; });
}

// Whether the label shows the whole text, wrapped at word boundaries as it
// wraps its own text.
bool showsWhole(const QLabel *label, const QString &text)
{
    const QRect room = label->contentsRect();
    const QRect needed = label->fontMetrics().boundingRect(room, Qt::TextWordWrap, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}
} // namespace

void MainWindow::onStoredSettings(const QByteArray &datagram)
{
    qDebug() << "Stored Setting arrived on Connect";
    const StoredSettingsReply reply = decodeStoredSettings(datagram);
    const FormSettings &s = reply.settings;
    swVersionMajor = reply.software.major;
    swVersionMinor = reply.software.minor;

    ui->leLan1IP->setText(s.lan1Ip);
    ui->leLan1Netmask->setText(s.lan1Netmask);
    ui->leLan1Gateway->setText(s.lan1Gateway);
    ui->leLan2IP->setText(s.lan2Ip);
    ui->leLan2Netmask->setText(s.lan2Netmask);
    ui->leLan2Gateway->setText(s.lan2Gateway);

    check(s.lowWordFirst, ui->rbWordOrder_1, ui->rbWordOrder_2);
    check(s.lowByteFirst, ui->rbByteOrder_1, ui->rbByteOrder_2);

    // Checking from code emits no clicked(), so the reactions run explicitly.
    check(s.twoSensors, ui->rbTwoSensors, ui->rbOneSensor);
    if (s.twoSensors)
        on_rbTwoSensors_clicked(true);
    else
        on_rbOneSensor_clicked(true);

    ui->leRefIp_1->setText(s.refIp1);
    ui->leRefIp_2->setText(s.refIp2);
    check(s.sensorB1, ui->rbSensorBYes_1, ui->rbSensorBNo_1);
    check(s.sensorB2, ui->rbSensorBYes_2, ui->rbSensorBNo_2);

    for (const ModeControl &control : modeControls()) {
        if (control.mode == s.mode) {
            control.button->setChecked(true);
            (this->*control.reaction)(true);
        }
    }
    // Every mode but the two serial ones, an unknown one too, shows the list
    // the window starts with, whatever Converter was shown before.
    if (s.mode != FieldBusMode::ModbusRtu && s.mode != FieldBusMode::Profibus)
        setUpBaudRatesForModbus();

    ui->leSlaveId->setText(s.slaveId);
    // After the mode: the serial modes have just loaded their own rate list.
    ui->cbBaudRate->setCurrentIndex(ui->cbBaudRate->findText(s.baudRate));
    // An index that names no item leaves its box without a selection.
    ui->cbParity->setCurrentIndex(s.parityIndex);
    ui->cbDataBits->setCurrentIndex(s.dataBitsIndex);
    ui->cbStopBits->setCurrentIndex(s.stopBitsIndex);
    ui->cbInterface->setCurrentIndex(s.interfaceIndex);

    switch (Peer::settingsTail(reply.software)) {
    case Peer::SettingsTail::StationName:
        showStationName(ui, s.stationName);
        ui->lbSSHEnable->hide();
        ui->rbSSHEnable->hide();
        ui->rbSSHDisable->hide();
        break;
    case Peer::SettingsTail::SshAndStationName:
        check(s.sshEnabled, ui->rbSSHEnable, ui->rbSSHDisable);
        showStationName(ui, s.stationName);
        if (Peer::carriesFactoryResetToolVersion(reply.software)) {
            factResVersionMajor = reply.factoryResetTool.major;
            factResVersionMinor = reply.factoryResetTool.minor;
        }
        break;
    case Peer::SettingsTail::None:
        break;
    }

    unchosenValues = unshownValues(s, baudRatesForMode(s.mode));
    connected();
}

void MainWindow::on_btnSetConfig_clicked()
{
    if (!validateLineEditFields()) {
        ui->lbSetConfigResponse->setText(
            tr("This configuration is not valid!\nPlease correct the red field(s)!"));
        return;
    }
    if (!unchosenValues.isEmpty()) {
        ui->lbSetConfigResponse->setText(unchosenValuesMessage());
        return;
    }
    ui->lbSetConfigResponse->setText(QString());
    sendWithTimeout(encodeNewSettings(formSettings(), {swVersionMajor, swVersionMinor}));
}

FormSettings MainWindow::formSettings() const
{
    FormSettings s;
    s.lan1Ip = ui->leLan1IP->text();
    s.lan1Netmask = ui->leLan1Netmask->text();
    s.lan1Gateway = ui->leLan1Gateway->text();
    s.lan2Ip = ui->leLan2IP->text();
    s.lan2Netmask = ui->leLan2Netmask->text();
    s.lan2Gateway = ui->leLan2Gateway->text();
    s.refIp1 = ui->leRefIp_1->text();
    s.refIp2 = ui->leRefIp_2->text();
    s.lowWordFirst = ui->rbWordOrder_1->isChecked();
    s.lowByteFirst = ui->rbByteOrder_1->isChecked();
    s.twoSensors = ui->rbTwoSensors->isChecked();
    s.sensorB1 = ui->rbSensorBYes_1->isChecked();
    s.sensorB2 = ui->rbSensorBYes_2->isChecked();
    // The five are exclusive and the form starts with Modbus TCP checked, so
    // one of them always is.
    for (const ModeControl &control : modeControls()) {
        if (control.button->isChecked())
            s.mode = control.mode;
    }
    s.slaveId = ui->leSlaveId->text();
    s.baudRate = ui->cbBaudRate->currentText();
    s.parityIndex = ui->cbParity->currentIndex();
    s.dataBitsIndex = ui->cbDataBits->currentIndex();
    s.stopBitsIndex = ui->cbStopBits->currentIndex();
    s.interfaceIndex = ui->cbInterface->currentIndex();
    s.sshEnabled = ui->rbSSHEnable->isChecked();
    s.stationName = ui->leProfinetStationName->text();
    return s;
}

const QStringList &MainWindow::baudRatesForMode(FieldBusMode mode) const
{
    return mode == FieldBusMode::Profibus ? profibusBaudRates : modbusBaudRates;
}

std::array<MainWindow::ModeControl, 5> MainWindow::modeControls() const
{
    return {{
        {FieldBusMode::ModbusTcp, ui->rbModbus, &MainWindow::on_rbModbus_clicked},
        {FieldBusMode::ModbusRtu, ui->rbModbusRtu, &MainWindow::on_rbModbusRtu_clicked},
        {FieldBusMode::EtherNetIp, ui->rbEnip, &MainWindow::on_rbEnip_clicked},
        {FieldBusMode::Profibus, ui->rbProfibus, &MainWindow::on_rbProfibus_clicked},
        {FieldBusMode::Profinet, ui->rbProfinet, &MainWindow::on_rbProfinet_clicked},
    }};
}

// A value counts as chosen when the engineer acts on its control; changes
// made by the program (a decode, the rate list a serial mode reloads) do not
// count. activated(), textEdited() and clicked() are emitted for the
// engineer's actions only.
void MainWindow::watchEngineerChoices()
{
    const auto chosen = [this](SettingsField field) {
        return [this, field] {
            unchosenValues.removeIf([field](const UnshownValue &v) { return v.field == field; });
        };
    };
    for (const ModeControl &control : modeControls())
        connect(control.button, &QRadioButton::clicked, this, chosen(SettingsField::Mode));
    const std::pair<QComboBox *, SettingsField> lists[] = {
        {ui->cbBaudRate, SettingsField::BaudRate},
        {ui->cbParity, SettingsField::Parity},
        {ui->cbDataBits, SettingsField::DataBits},
        {ui->cbStopBits, SettingsField::StopBits},
        {ui->cbInterface, SettingsField::SerialInterface},
    };
    for (const auto &[list, field] : lists)
        connect(list, &QComboBox::activated, this, chosen(field));
    connect(ui->leProfinetStationName, &QLineEdit::textEdited, this,
            chosen(SettingsField::StationName));
}

QString MainWindow::unchosenValuesMessage() const
{
    QStringList names;
    QStringList reported;
    for (const UnshownValue &value : unchosenValues) {
        const FieldNaming &naming = namingOf(value.field);
        names << tr(naming.name);
        reported << tr(naming.withReported).arg(value.reported);
    }
    const QString separator = QStringLiteral(", ");
    const QString withReported = tr("Please choose a value for each! The form cannot show: %1")
                                     .arg(reported.join(separator));
    // The label has room for three lines next to the button: with many values
    // or long codes, every field is still named, without what was reported.
    if (showsWhole(ui->lbSetConfigResponse, withReported))
        return withReported;
    return tr("Please choose a value for each! %1").arg(names.join(separator));
}
