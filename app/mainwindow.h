// The assistant's one window: it owns the form, the command-link and Modbus
// sockets, both timers and the validators, and reacts to everything in slots.
// The slots translate between widgets and the widget-free code in link/,
// validation/, update/ and modbus/.
#pragma once

#include "link/awaitedreply.h"
#include "link/fieldbusmode.h"
#include "link/unshownvalues.h"
#include "update/filerecheck.h"
#include "update/filesendcount.h"
#include "update/sentbytesdigest.h"
#include "validation/formchoices.h"

#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QMainWindow>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>

class QLineEdit;
class QRadioButton;
class QTcpSocket;
class QTimer;
class QUdpSocket;
class QValidator;
class Ui_MainWindow;
struct FormSettings;
struct RegisterBlockRead;
struct RegisterDescriptor;

// MainWindow's members are defined in nine files, one per concern; a file
// that defines MainWindow members includes ui_mainwindow.h, a class of its
// own never does. The slots keep their fixed order below, so by file:
//   app/mainwindow.cpp                constructor, destructor, setUpFonts
//   app/modecontrols.cpp              on_rb<Mode>_clicked, on_rbOneSensor/TwoSensors_clicked,
//                                     setUpBaudRatesFor*, enable* (mode and sensor controls)
//   link/window/connection.cpp        on_btnConnect_clicked, connected, disconnected
//   link/window/commandlink.cpp       udpReadyRead and the command link's send/reply helpers
//   link/window/settingsform.cpp      on_btnSetConfig_clicked, onStoredSettings, the form helpers
//   validation/window/formvalidation.cpp  validateLineEditFields, validateIPAddress,
//                                     validateNetmask, validateGateway, markField
//   update/window/updatetransfer.cpp  enable/disableUpdateButton, startUpdate*,
//                                     handleFileTransferTimeout and the transfer helpers
//   modbus/window/registertable.cpp   readSettingsFromJson, on_btnGetRegisterValues_clicked,
//                                     on_btnTraceRegisterValuesStart/Stop_clicked, stopTrace
//   modbus/window/registermonitor.cpp evaluateByteOrder, SendRequestInt, SendRequest,
//                                     SendRequests, readyRead, processError, readModbusRegisters
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private slots:
    void on_btnConnect_clicked();
    void readyRead();
    void udpReadyRead();
    void on_btnSetConfig_clicked();
    void readSettingsFromJson();
    void evaluateByteOrder();
    int SendRequestInt(int baseAddress);
    void SendRequest(int baseAddress, int len);
    void SendRequests();
    void on_btnTraceRegisterValuesStart_clicked();
    void on_btnTraceRegisterValuesStop_clicked();
    void on_btnGetRegisterValues_clicked();
    void enableUpdateButton();
    void disableUpdateButton();
    void startUpdate();
    void startUpdateConvFactRes();
    void processError(QProcess::ProcessError error);
    void connected();
    void disconnected(bool updated);
    void handleFileTransferTimeout();
    void on_rbModbus_clicked(bool checked);
    void on_rbModbusRtu_clicked(bool checked);
    void on_rbEnip_clicked(bool checked);
    void on_rbProfibus_clicked(bool checked);
    void on_rbProfinet_clicked(bool checked);
    void on_rbOneSensor_clicked(bool checked);
    void setUpBaudRatesForModbus();
    void setUpBaudRatesForProfiBus();
    bool validateLineEditFields();
    bool validateIPAddress(QString inIP);
    bool validateNetmask(QString inNetmask);
    bool validateGateway(QString inIP, QString inNetmask, QString inGateway);
    void on_rbTwoSensors_clicked(bool checked);

private:
    void setUpFonts();

    // Mode and sensor controls (app/), also applied by the settings decode
    void enableProtocolFrames(bool serial, bool modbus, bool profinet);
    void enableSerialDetails(bool lineParameters);
    void enableSecondSensor(bool enabled);

    // Command link (link/)
    void sendSettingsRequest();
    void sendWithTimeout(const QByteArray &datagram);
    void sendFinish();
    void sendDatagram(const QByteArray &datagram);
    void restartCommandTimer();
    bool replyAwaited(Peer::Kind reply);
    void onStoredSettings(const QByteArray &datagram);
    void onNewSettingsAck(const QByteArray &datagram);
    void onFinishAck(const QByteArray &datagram);
    // The form read into one value, for the write and the validation pass.
    FormSettings formSettings() const;
    const QStringList &baudRatesForMode(FieldBusMode mode) const;
    // The five mode radio buttons and their reactions, in code order.
    struct ModeControl {
        FieldBusMode mode;
        QRadioButton *button;
        void (MainWindow::*reaction)(bool checked);
    };
    std::array<ModeControl, 5> modeControls() const;
    void watchEngineerChoices();
    QString unchosenValuesMessage() const;

    // Validation pass (validation/): colour, tool tip and description of a
    // field, from the rules it breaks.
    void markField(QLineEdit *field, const QStringList &rules);

    // Update transfer (update/)
    void startTransfer(const QString &filter, const QString &statusText, const QString &targetPath);
    void onFileTransferStartAck(const QByteArray &datagram);
    void onFileDataAck();
    void onFileTransferEndAck(const QByteArray &datagram);
    void sendFileBytes();
    void sendNextChunk();
    void recheckUpdateFile();

    // Register monitor (modbus/)
    void refillRegisterTable();
    void stopTrace();
    void showTraceRunning(bool running);
    void showTraceStatus(bool running);
    QList<RegisterBlockRead> readModbusRegisters(int baseAddress, int len, int expectedLength);

    // Starts as the form's default order (low word, low byte) rather than
    // undefined, in case a read is invoked before any evaluateByteOrder().
    std::array<int, 4> bytePosition = {0, 1, 2, 3};
    int swVersionMajor = -1;
    int swVersionMinor = -1;
    int factResVersionMajor = -1;
    int factResVersionMinor = -1;
    Ui_MainWindow *ui;
    // Never connected to a host: it stays because the window has always had
    // it, its readyRead wired to readyRead() and closed by disconnected(); the
    // register reads use modbusSocket.
    QTcpSocket *tcpSocket = nullptr;
    QTcpSocket *modbusSocket = nullptr;
    QUdpSocket *udpSocket = nullptr;
    QHostAddress converterAddress;
    QList<RegisterDescriptor *> registerDescriptors;
    bool descriptorsLoaded = false;
    QString updateFileName;
    QFile updateFile;
    // The size taken when the file is opened: a file that changes while it is sent is refused.
    FileSendCount updateFileCount;
    // What has gone out of it, to compare with the file before it is committed.
    SentBytesDigest updateSentBytes;
    // The second reading of the file after its last chunk; none otherwise.
    std::unique_ptr<FileRecheck> updateRecheck;
    QTimer *commandTimer = nullptr;
    // The step of the settings write or transfer in progress; a reply is
    // acted on only in the step that waits for it.
    AwaitedReply awaitedReply;
    QTimer *traceTimer = nullptr;
    QStringList modbusBaudRates = FormChoices::modbusBaudRates();
    QStringList profibusBaudRates = FormChoices::profibusBaudRates();
    // Values of the last StoredSettings that the form could not show and the
    // engineer has not chosen a value for since; a write waits for them.
    QList<UnshownValue> unchosenValues;
    // The form's own tool tips of the fields the validation pass marks: a
    // field that turns valid again gets its own back.
    std::map<const QLineEdit *, QString> formToolTips;
    // Parentless by design; the window owns it so it lives exactly as long.
    std::unique_ptr<QValidator> profinetStationNameValidator;
};
