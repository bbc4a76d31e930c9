#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "formfont.h"

#include "link/peercontract.h"
#include "modbus/registerdescriptor.h"
#include "validation/addressvalidators.h"
#include "validation/profinetstationnamevalidator.h"

#include <QFont>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui_MainWindow)
{
    converterAddress.clear();

    tcpSocket = new QTcpSocket(this);
    connect(tcpSocket, &QTcpSocket::readyRead, this, &MainWindow::readyRead);

    udpSocket = new QUdpSocket(this);
    // A failed bind is not reported: the window still comes up, it just never
    // hears a reply.
    udpSocket->bind(Peer::AssistantCommandPort);
    connect(udpSocket, &QUdpSocket::readyRead, this, &MainWindow::udpReadyRead);

    modbusBaudRates.clear();
    modbusBaudRates << "50" << "75" << "110" << "134" << "150" << "300" << "600" << "1200"
                    << "1800" << "2400" << "4800" << "9600" << "19200" << "38400" << "57600"
                    << "115200" << "230400" << "460800" << "921600";
    profibusBaudRates.clear();
    profibusBaudRates << "9600" << "19200" << "45450" << "93750" << "187500";

    ui->setupUi(this);
    setUpFonts();

    watchEngineerChoices();

    connect(ui->btnUpdate, &QPushButton::clicked, this, &MainWindow::startUpdate);
    connect(ui->btnUpdate_ConvFactRes, &QPushButton::clicked, this,
            &MainWindow::startUpdateConvFactRes);

    updateFileName.clear();

    commandTimer = new QTimer(this);
    connect(commandTimer, &QTimer::timeout, this, &MainWindow::handleFileTransferTimeout);
    traceTimer = new QTimer(this);
    connect(traceTimer, &QTimer::timeout, this, &MainWindow::SendRequests);

    ui->leCurrentLan1Ip->setValidator(createCurrentAddressValidator(this));
    QValidator *lanAddressValidator = createLanAddressValidator(this);
    for (QLineEdit *field : {ui->leLan1IP, ui->leLan1Netmask, ui->leLan1Gateway, ui->leLan2IP,
                             ui->leLan2Netmask, ui->leLan2Gateway, ui->leRefIp_1, ui->leRefIp_2})
        field->setValidator(lanAddressValidator);
    ui->leSlaveId->setValidator(createSlaveIdValidator(this));

    profinetStationNameValidator = std::make_unique<ProfinetStationNameValidator>();
    ui->leProfinetStationName->setValidator(profinetStationNameValidator.get());

    descriptorsLoaded = false;

    disconnected(false);

    for (QWidget *hidden : std::initializer_list<QWidget *>{
             ui->pbUpdate, ui->btnUpdate, ui->btnUpdate_ConvFactRes, ui->lbSSHEnable,
             ui->rbSSHEnable, ui->rbSSHDisable})
        hidden->hide();
    ui->rbSSHDisable->setChecked(true);

    swVersionMajor = -1;
    swVersionMinor = -1;
    factResVersionMajor = -1;
    factResVersionMinor = -1;
}

MainWindow::~MainWindow()
{
    delete ui;
    qDeleteAll(registerDescriptors);
}

void MainWindow::setUpFonts()
{
    const QFont bold = formFont(true);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui->lbCurrentLan1Ip, ui->lbMode, ui->lbNumOfSensors, ui->lbRefIp_1, ui->lbSensorB_1,
             ui->lbRefIp_2, ui->lbSensorB_2, ui->lbLan1Header, ui->lbLan2Header,
             ui->lbModbusHeader, ui->lbModbusWordOrder, ui->lbModbusByteOrder,
             ui->lbSerialHeader, ui->lbProfinetHeader})
        widget->setFont(bold);

    const QFont normal = formFont(false);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui->leCurrentLan1Ip, ui->lbStatus, ui->lbStatus_ConvFactRes, ui->pbUpdate,
             ui->lbModbusTraceStatus, ui->btnConnect, ui->btnUpdate, ui->btnUpdate_ConvFactRes,
             ui->btnGetRegisterValues, ui->btnTraceRegisterValuesStart,
             ui->btnTraceRegisterValuesStop, ui->rbModbus, ui->rbModbusRtu, ui->rbEnip,
             ui->rbProfibus, ui->rbProfinet, ui->rbOneSensor, ui->rbTwoSensors, ui->leRefIp_1,
             ui->rbSensorBYes_1, ui->rbSensorBNo_1, ui->leRefIp_2, ui->rbSensorBYes_2,
             ui->rbSensorBNo_2, ui->lbLan1IP, ui->lbLan1Netmask, ui->lbLan1Gateway, ui->lbLan2IP,
             ui->lbLan2Netmask, ui->lbLan2Gateway, ui->leLan1IP, ui->leLan1Netmask,
             ui->leLan1Gateway, ui->leLan2IP, ui->leLan2Netmask, ui->leLan2Gateway,
             ui->rbWordOrder_1, ui->rbWordOrder_2, ui->rbByteOrder_1, ui->rbByteOrder_2,
             ui->lbSerialSlaveID, ui->lbSerialBaudRate, ui->lbSerialInterface,
             ui->lbSerialParity, ui->lbSerialDataBits, ui->lbSerialStopBits, ui->leSlaveId,
             ui->cbBaudRate, ui->cbInterface, ui->cbParity, ui->cbDataBits, ui->cbStopBits,
             ui->lbProfinetStationName, ui->leProfinetStationName, ui->btnSetConfig,
             ui->lbSetConfigResponse})
        widget->setFont(normal);
    ui->twRegisters->horizontalHeader()->setFont(normal);
    ui->twRegisters->setFont(normal);
}
