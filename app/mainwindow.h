// The assistant's one window: it owns the form, the command-link and Modbus
// sockets, both timers and the validators, and reacts to everything in slots.
// The slots translate between widgets and the widget-free code in link/,
// validation/, update/ and modbus/.
#pragma once

#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QMainWindow>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QTcpSocket;
class QTimer;
class QUdpSocket;
class QValidator;
class Ui_MainWindow;
struct ModbusExchange;
struct RegisterDescriptor;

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
    void onStoredSettings(const QByteArray &datagram);
    void onNewSettingsAck(const QByteArray &datagram);
    void onFinishAck(const QByteArray &datagram);

    // Update transfer (update/)
    void startTransfer(const QString &filter, const QString &statusText, const QString &targetPath);
    void onFileTransferStartAck(const QByteArray &datagram);
    void onFileDataAck();
    void onFileTransferEndAck(const QByteArray &datagram);
    void sendFileBytes();
    void sendNextChunk();

    // Register monitor (modbus/)
    void refillRegisterTable();
    void showTraceRunning(bool running);
    void showTraceStatus(bool running);
    ModbusExchange exchangeModbusRequest(const QByteArray &request, int expectedLength);

    // Starts as the form's default order (low word, low byte) rather than
    // undefined, in case a read is invoked before any evaluateByteOrder().
    std::array<int, 4> bytePosition = {0, 1, 2, 3};
    int swVersionMajor = -1;
    int swVersionMinor = -1;
    int factResVersionMajor = -1;
    int factResVersionMinor = -1;
    Ui_MainWindow *ui;
    QTcpSocket *tcpSocket = nullptr;
    QTcpSocket *modbusSocket = nullptr;
    QUdpSocket *udpSocket = nullptr;
    QHostAddress converterAddress;
    QList<RegisterDescriptor *> registerDescriptors;
    bool descriptorsLoaded = false;
    QString updateFileName;
    QFile updateFile;
    // Taken when the file is opened, so no chunk asks the file system again.
    qint64 updateFileSize = 0;
    QTimer *commandTimer = nullptr;
    QTimer *traceTimer = nullptr;
    QStringList modbusBaudRates;
    QStringList profibusBaudRates;
    // Parentless by design; the window owns it so it lives exactly as long.
    std::unique_ptr<QValidator> profinetStationNameValidator;
};
