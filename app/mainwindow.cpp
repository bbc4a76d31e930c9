/*
 * Builds the main window, wires its signals to slots and gives the form its fonts. The constructor
 * creates the sockets first, then the form, and after that the fonts, connections, timers and
 * validators; it finishes by entering the disconnected state and hiding the update and SSH
 * controls. From then on signals drive the window: buttons, sockets and the two timers lead into
 * its slots. The widgets exist only once setupUi has run, so whatever touches the form has to come
 * after it.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "formfont.h"

#include "link/peercontract.h"
#include "modbus/registerdescriptor.h"
#include "validation/window/addressvalidators.h"
#include "validation/window/profinetstationnamevalidator.h"

#include <QFont>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui_MainWindow)
{
    tcpSocket = new QTcpSocket(this);
    connect(tcpSocket, &QTcpSocket::readyRead, this, &MainWindow::readyRead);

    udpSocket = new QUdpSocket(this);
    // A failed bind is not reported: the window still comes up, it just never
    // hears a reply.
    udpSocket->bind(Peer::AssistantCommandPort);
    // Connecting after the bind loses no datagram: the socket reports arrivals from the event
    // loop, which the bind does not enter.
    connect(udpSocket, &QUdpSocket::readyRead, this, &MainWindow::udpReadyRead);

    ui->setupUi(this);
    setUpFonts();

    watchEngineerChoices();

    // Return in the address field presses Connect, so that a connection and
    // the service mode, opened by Connect with the access code, need no mouse.
    connect(ui->leCurrentLan1Ip, &QLineEdit::returnPressed, ui->btnConnect,
            &QAbstractButton::click);
    connect(ui->btnUpdate, &QPushButton::clicked, this, &MainWindow::startUpdate);
    connect(ui->btnUpdate_ConvFactRes, &QPushButton::clicked, this,
            &MainWindow::startUpdateConvFactRes);

    // Both timers are only created and wired here; no interval is set and neither is started at
    // this point.
    commandTimer = new QTimer(this);
    connect(commandTimer, &QTimer::timeout, this, &MainWindow::handleFileTransferTimeout);
    traceTimer = new QTimer(this);
    connect(traceTimer, &QTimer::timeout, this, &MainWindow::SendRequests);

    ui->leCurrentLan1Ip->setValidator(createCurrentAddressValidator(this));
    // One validator serves eight fields, netmasks and gateways included. A line edit does not take
    // ownership of its validator, so the window is made the parent and frees it.
    QValidator *lanAddressValidator = createLanAddressValidator(this);
    for (QLineEdit *field : {ui->leLan1IP, ui->leLan1Netmask, ui->leLan1Gateway, ui->leLan2IP,
                             ui->leLan2Netmask, ui->leLan2Gateway, ui->leRefIp_1, ui->leRefIp_2})
        field->setValidator(lanAddressValidator);
    ui->leSlaveId->setValidator(createSlaveIdValidator(this));

    profinetStationNameValidator = std::make_unique<ProfinetStationNameValidator>();
    ui->leProfinetStationName->setValidator(profinetStationNameValidator.get());

    // Uses the same slot as a later disconnect for the starting state. It closes tcpSocket, so the
    // socket has to exist by now.
    disconnected(false);

    for (QWidget *hidden :
         std::initializer_list<QWidget *>{ui->pbUpdate, ui->btnUpdate, ui->btnUpdate_ConvFactRes,
                                          ui->lbSSHEnable, ui->rbSSHEnable, ui->rbSSHDisable})
        hidden->hide();
    // Hidden, yet still checked, so the SSH choice has a definite value that the user can neither
    // see nor change.
    ui->rbSSHDisable->setChecked(true);
}

MainWindow::~MainWindow()
{
    // Frees only the structure of widget pointers; the widgets are children of the window and go
    // with the base class. The descriptors are plain pointers without a parent, so the list has to
    // delete them itself.
    delete ui;
    qDeleteAll(registerDescriptors);
}

// A widget named in neither list keeps the font it inherits, so a new one on the form needs an
// entry here.
void MainWindow::setUpFonts()
{
    const QFont bold = formFont(true);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui->lbCurrentLan1Ip, ui->lbMode, ui->lbNumOfSensors, ui->lbRefIp_1, ui->lbSensorB_1,
             ui->lbRefIp_2, ui->lbSensorB_2, ui->lbLan1Header, ui->lbLan2Header, ui->lbModbusHeader,
             ui->lbModbusWordOrder, ui->lbModbusByteOrder, ui->lbSerialHeader,
             ui->lbProfinetHeader})
        widget->setFont(bold);

    const QFont normal = formFont(false);
    // A list this long would be laid out one widget a line.
    // clang-format off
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
    // clang-format on
    ui->twRegisters->horizontalHeader()->setFont(normal);
    ui->twRegisters->setFont(normal);
}
