// The form against the window layout the engineer knows: every object, text,
// tooltip, list and the tab chain, as the product defines them.
#include "mainwindow.h"
#include "tests/support/childwidget.h"
#include "ui_mainwindow.h"

#include <QtTest>
#include <QtWidgets>

namespace {
// How a widget's minimum and maximum size relate to its expected geometry, as `widget()` checks
// it. Fixed pins both limits to the size, Max sets only the maximum and leaves the minimum at
// zero, and Free keeps Qt's defaults for both. It says nothing about the size policy, which is
// tested separately.
enum class Size {
    Fixed,
    Max,
    Free
};

// Adds one row to the table of `widget_data()`. The values must be streamed in the order in which
// the columns are added there and with the same types, because Qt Test matches them by position
// and aborts on a type mismatch.
void addWidgetRow(const char *name, const char *className, const char *parent, QRect geometry,
                  Size size, const QString &text)
{
    // The object name serves as row tag too, so a failure names the widget and a single row can be
    // run by that name. The enum is stored as an int, which spares it a metatype registration;
    // `widget()` casts it back.
    QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(className)
                        << QString::fromLatin1(parent) << geometry << int(size) << text;
}

// Gives the visible text of a widget through the base class that has it; `QAbstractButton` covers
// push buttons and radio buttons alike. The casts are tried in turn, and these classes do not
// derive from one another, so their order does not matter.
QString widgetText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    // Frames, plain containers, combo boxes, the progress bar and the table end here. Their rows
    // expect an empty text, and a null string compares equal to an empty one.
    return QString();
}

// Names in the order in which a depth-first walk of the object tree meets them: a parent comes
// before its children, and siblings follow in creation order. Box layouts are listed too, as
// children of their container and ahead of its buttons. Moving a widget in the form can therefore
// shift its place here even when the window looks the same.
const QStringList creationOrder = {"centralWidget",
                                   "twSettings",
                                   "lbLan1Header",
                                   "lbLan1IP",
                                   "lbLan1Netmask",
                                   "lbLan1Gateway",
                                   "lbSensorB_1",
                                   "leLan1IP",
                                   "leLan1Netmask",
                                   "leLan1Gateway",
                                   "lbLan2Header",
                                   "lbLan2Gateway",
                                   "lbLan2IP",
                                   "leLan2Netmask",
                                   "leLan2Gateway",
                                   "leLan2IP",
                                   "lbLan2Netmask",
                                   "btnSetConfig",
                                   "leRefIp_1",
                                   "lbRefIp_1",
                                   "layoutWidget",
                                   "horizontalLayout_SensorB_1",
                                   "rbSensorBYes_1",
                                   "rbSensorBNo_1",
                                   "layoutWidget1",
                                   "horizontalLayout_Mode",
                                   "rbModbus",
                                   "rbModbusRtu",
                                   "rbEnip",
                                   "rbProfibus",
                                   "rbProfinet",
                                   "lbMode",
                                   "lbRefIp_2",
                                   "leRefIp_2",
                                   "lbSensorB_2",
                                   "layoutWidget_2",
                                   "horizontalLayout_SensorB_2",
                                   "rbSensorBYes_2",
                                   "rbSensorBNo_2",
                                   "lbNumOfSensors",
                                   "layoutWidget2",
                                   "horizontalLayout_NumOfSens",
                                   "rbOneSensor",
                                   "rbTwoSensors",
                                   "serialFrame",
                                   "cbInterface",
                                   "lbSerialParity",
                                   "cbDataBits",
                                   "cbParity",
                                   "lbSerialDataBits",
                                   "lbSerialHeader",
                                   "cbBaudRate",
                                   "lbSerialInterface",
                                   "lbSerialStopBits",
                                   "leSlaveId",
                                   "lbSerialBaudRate",
                                   "lbSerialSlaveID",
                                   "cbStopBits",
                                   "modbusFrame",
                                   "lbModbusByteOrder",
                                   "layoutWidget3",
                                   "verticalLayout_ModbusWordOrder",
                                   "rbWordOrder_2",
                                   "rbWordOrder_1",
                                   "lbModbusWordOrder",
                                   "lbModbusHeader",
                                   "layoutWidget4",
                                   "verticalLayout_ModbusByteOrder",
                                   "rbByteOrder_2",
                                   "rbByteOrder_1",
                                   "profinetFrame",
                                   "lbProfinetHeader",
                                   "lbProfinetStationName",
                                   "leProfinetStationName",
                                   "lbSetConfigResponse",
                                   "lbSSHEnable",
                                   "layoutWidget_3",
                                   "horizontalLayout_SSHEnable",
                                   "rbSSHDisable",
                                   "rbSSHEnable",
                                   "leCurrentLan1Ip",
                                   "btnConnect",
                                   "lbCurrentLan1Ip",
                                   "twRegisters",
                                   "btnGetRegisterValues",
                                   "btnTraceRegisterValuesStart",
                                   "btnUpdate",
                                   "pbUpdate",
                                   "lbStatus",
                                   "btnTraceRegisterValuesStop",
                                   "lbModbusTraceStatus",
                                   "btnUpdate_ConvFactRes",
                                   "lbStatus_ConvFactRes"};

// The order in which Tab visits the inputs. It differs from the creation order: `leCurrentLan1Ip`
// comes first here but is created after the settings frame. The two SSH buttons and
// `btnUpdate_ConvFactRes` accept input as well but are not part of this list.
const QStringList tabChain = {"leCurrentLan1Ip",
                              "btnConnect",
                              "btnUpdate",
                              "btnGetRegisterValues",
                              "btnTraceRegisterValuesStart",
                              "btnTraceRegisterValuesStop",
                              "rbModbus",
                              "rbModbusRtu",
                              "rbEnip",
                              "rbProfibus",
                              "rbProfinet",
                              "rbOneSensor",
                              "rbTwoSensors",
                              "leRefIp_1",
                              "rbSensorBYes_1",
                              "rbSensorBNo_1",
                              "leRefIp_2",
                              "rbSensorBYes_2",
                              "rbSensorBNo_2",
                              "leLan1IP",
                              "leLan1Netmask",
                              "leLan1Gateway",
                              "leLan2IP",
                              "leLan2Netmask",
                              "leLan2Gateway",
                              "rbWordOrder_2",
                              "rbWordOrder_1",
                              "rbByteOrder_2",
                              "rbByteOrder_1",
                              "leSlaveId",
                              "cbBaudRate",
                              "cbInterface",
                              "cbParity",
                              "cbDataBits",
                              "cbStopBits",
                              "leProfinetStationName",
                              "btnSetConfig",
                              "twRegisters"};
} // namespace

// Each private slot is a test function except `init()`, `cleanup()` and the slots ending in
// `_data`, which supply the rows for the function of the same name. Qt Test runs `init()` and
// `cleanup()` around each row, so a test may show the window or check a button without affecting
// the next one.
class tst_Form : public QObject
{
    Q_OBJECT

private slots:
    // The form on a plain window: what the form itself sets, before the
    // assistant's constructor applies its own start state.
    void init()
    {
        // A fresh window per row. Assigning over the old pointer would also delete a window left
        // behind, though `cleanup()` has normally done so already.
        window = std::make_unique<QMainWindow>();
        // The form creates its widgets as descendants of this window, which thereby owns them. A
        // plain `QMainWindow` is used so that no code of the product's window class runs.
        form.setupUi(window.get());
    }
    // Deletes the window with its widgets. The pointers inside `form` dangle from here until the
    // next `init()` fills them again, so nothing may use them in between.
    void cleanup() { window.reset(); }

    void window_isFixedAt970x825();
    void widget_data();
    void widget();
    void objects_areCreatedInOrder();
    void tooltip_data();
    void tooltip();
    void onlyTheListedWidgetsHaveTooltips();
    void comboItems_data();
    void comboItems();
    void maxLength_data();
    void maxLength();
    void checked_byTheForm();
    void radioContainers_data();
    void radioContainers();
    void tabChain_followsTheForm();
    void labels_areRichTextExceptTheVerdict();
    void staticProperties();

private:
    // Looks a widget up by object name in the current window. `T` defaults to `QWidget` for checks
    // that need no specific class; tests that call subclass methods name the class. The pointer is
    // valid for the current row only.
    template <typename T = QWidget> T *child(const QString &name)
    {
        return childOrFail<T>(*window, name);
    }

    // Owns the widget tree of the running row; null outside `init()` to `cleanup()`.
    std::unique_ptr<QMainWindow> window;
    // Holds non-owning pointers into that tree. The tests look widgets up by object name instead,
    // which checks the names along with the properties.
    Ui_MainWindow form;
};

// Equal minimum and maximum sizes are what fix the window. The first half checks the settings as
// stored, the second half shows the window and tries to change its size.
void tst_Form::window_isFixedAt970x825()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorvel 2.3"));
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window->size(), QSize(970, 825));
    QCOMPARE(window->minimumSize(), QSize(970, 825));
    QCOMPARE(window->maximumSize(), QSize(970, 825));
    // The policy alone would not stop a user from resizing a top-level window; the limits above do
    // that. It is checked because the form sets it too.
    QCOMPARE(window->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(window->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    window->show();
    // `show()` only asks for the window. Waiting until it is exposed makes the resize and maximise
    // requests below act on a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Both dimensions exceed the maximum, so Qt clamps the request at once: 1200 by 900 becomes
    // 970 by 825, and a plain compare is enough.
    window->resize(1200, 900);
    QCOMPARE(window->size(), QSize(970, 825));
    window->showMaximized();
    // Maximising goes through the window system, which may answer later and briefly report another
    // size. The compare is therefore retried until it holds or its timeout expires.
    QTRY_COMPARE(window->size(), QSize(970, 825));
    // `menuWidget()` only looks. `menuBar()`, `statusBar()` and the like would create the missing
    // bar on first use, so the test asks for existing children instead.
    QVERIFY(!window->menuWidget());
    QVERIFY(!window->findChild<QStatusBar *>());
    QVERIFY(!window->findChild<QToolBar *>());
}

// One row for each named widget inside the central widget: the 93 names of `creationOrder` less
// `centralWidget` and the seven box layouts, which makes 85. A widget added to the form needs a
// row here and an entry there, and the order of the rows is free.
void tst_Form::widget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry"); // x, y of -1: placed by a box layout
    // Holds a `Size` value as an int, matching the cast in `addWidgetRow`.
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");

    // Positions are relative to the parent named in the row, not to the window. This frame reaches
    // down to 60 + 741 = 801 in the central widget.
    addWidgetRow("twSettings", "QFrame", "centralWidget", QRect(10, 60, 471, 741), Size::Fixed,
                 QString());
    addWidgetRow("lbCurrentLan1Ip", "QLabel", "centralWidget", QRect(30, 10, 181, 16), Size::Max,
                 QStringLiteral("Converter LAN1 IP Address"));
    // Free means only that no size limits are set. The line edit still gets the Fixed policy in
    // `widget()`, as `btnConnect` below does.
    addWidgetRow("leCurrentLan1Ip", "QLineEdit", "centralWidget", QRect(30, 30, 180, 23),
                 Size::Free, QStringLiteral(""));
    addWidgetRow("btnConnect", "QPushButton", "centralWidget", QRect(220, 10, 80, 45), Size::Free,
                 QStringLiteral("Connect"));
    addWidgetRow("lbStatus", "QLabel", "centralWidget", QRect(310, 15, 160, 16), Size::Max,
                 QStringLiteral("Disconnected"));
    // The status of the factory reset tool starts as a dash, not as an empty text, so an empty
    // label fails here.
    addWidgetRow("lbStatus_ConvFactRes", "QLabel", "centralWidget", QRect(310, 35, 160, 16),
                 Size::Max, QStringLiteral("-"));
    addWidgetRow("btnUpdate", "QPushButton", "centralWidget", QRect(490, 10, 141, 23), Size::Max,
                 QStringLiteral("Software update"));
    // The text column stays empty because `widgetText` does not read a progress bar; its range and
    // value are checked in `staticProperties()`.
    addWidgetRow("pbUpdate", "QProgressBar", "centralWidget", QRect(640, 12, 141, 20), Size::Free,
                 QStringLiteral(""));
    addWidgetRow("btnUpdate_ConvFactRes", "QPushButton", "centralWidget", QRect(490, 40, 141, 23),
                 Size::Max, QStringLiteral("Factory reset tool update"));
    // The full sentence is expected, state word included, since the form ships the label with the
    // stopped state already in it.
    addWidgetRow("lbModbusTraceStatus", "QLabel", "centralWidget", QRect(652, 60, 301, 16),
                 Size::Free, QStringLiteral("Trace Modbus Register Values: Stopped"));
    addWidgetRow("btnGetRegisterValues", "QPushButton", "centralWidget", QRect(490, 80, 150, 23),
                 Size::Max, QStringLiteral("Get Modbus Register Values"));
    addWidgetRow("btnTraceRegisterValuesStart", "QPushButton", "centralWidget",
                 QRect(650, 80, 150, 23), Size::Max, QStringLiteral("Start"));
    addWidgetRow("btnTraceRegisterValuesStop", "QPushButton", "centralWidget",
                 QRect(810, 80, 150, 23), Size::Max, QStringLiteral("Stop"));
    // Ends at 110 + 691 = 801, level with the bottom of `twSettings`. Changing the height of one
    // means changing the other to keep the two edges aligned.
    addWidgetRow("twRegisters", "QTableWidget", "centralWidget", QRect(490, 110, 471, 691),
                 Size::Fixed, QStringLiteral(""));
    // From here on the parent is `twSettings`, whose origin is (10, 60). This label at (20, 10)
    // therefore appears at (30, 70) in the central widget.
    addWidgetRow("lbMode", "QLabel", "twSettings", QRect(20, 10, 180, 16), Size::Max,
                 QStringLiteral("Mode"));
    // A bare container for a row of radio buttons. Its five buttons of 82 pixels and four gaps of
    // 6 need 434 of the 443 pixels given here.
    addWidgetRow("layoutWidget1", "QWidget", "twSettings", QRect(20, 30, 443, 23), Size::Free,
                 QStringLiteral(""));
    addWidgetRow("lbNumOfSensors", "QLabel", "twSettings", QRect(20, 65, 180, 16), Size::Max,
                 QStringLiteral("Number Of Sensors Connected"));
    addWidgetRow("lbSSHEnable", "QLabel", "twSettings", QRect(240, 65, 180, 16), Size::Max,
                 QStringLiteral("SSH protocol"));
    addWidgetRow("layoutWidget2", "QWidget", "twSettings", QRect(20, 90, 173, 19), Size::Free,
                 QStringLiteral(""));
    addWidgetRow("layoutWidget_3", "QWidget", "twSettings", QRect(240, 90, 173, 19), Size::Free,
                 QStringLiteral(""));
    // The labels for the two refractometers are not twins: this one has a maximum size, while
    // `lbRefIp_2` has no limits. Rows for the second refractometer can't be derived from those for
    // the first.
    addWidgetRow("lbRefIp_1", "QLabel", "twSettings", QRect(20, 120, 180, 15), Size::Max,
                 QStringLiteral("Refractometer 1 IP Address"));
    addWidgetRow("lbSensorB_1", "QLabel", "twSettings", QRect(240, 120, 180, 15), Size::Free,
                 QStringLiteral("Refractometer 1 Is Sensor \"B\""));
    addWidgetRow("leRefIp_1", "QLineEdit", "twSettings", QRect(20, 141, 180, 23), Size::Free,
                 QStringLiteral(""));
    // The buttons in this container belong to refractometer 1 and those in `layoutWidget_2` to
    // refractometer 2. The container names do not show that, so check the parent column before
    // moving a button.
    addWidgetRow("layoutWidget", "QWidget", "twSettings", QRect(240, 141, 177, 23), Size::Free,
                 QStringLiteral(""));
    addWidgetRow("lbRefIp_2", "QLabel", "twSettings", QRect(20, 169, 180, 15), Size::Free,
                 QStringLiteral("Refractometer 2 IP Address"));
    addWidgetRow("lbSensorB_2", "QLabel", "twSettings", QRect(240, 169, 180, 15), Size::Free,
                 QStringLiteral("Refractometer 2 Is Sensor \"B\""));
    addWidgetRow("leRefIp_2", "QLineEdit", "twSettings", QRect(20, 190, 180, 23), Size::Free,
                 QStringLiteral(""));
    addWidgetRow("layoutWidget_2", "QWidget", "twSettings", QRect(240, 190, 177, 23), Size::Free,
                 QStringLiteral(""));
    // `text()` returns the markup as it was set, so the row holds the complete HTML. A different
    // line break or tag fails the test even if the label would look the same.
    addWidgetRow("lbLan1Header", "QLabel", "twSettings", QRect(23, 219, 221, 31), Size::Fixed,
                 QStringLiteral("<html><head/><body><p>Converter LAN1 Configuration<br/>(Modbus "
                                "TCP / ENIP / PROFInet)</p></body></html>"));
    addWidgetRow("lbLan2Header", "QLabel", "twSettings", QRect(240, 219, 221, 31), Size::Fixed,
                 QStringLiteral("<html><head/><body><p>Converter LAN2 "
                                "Configuration<br/>(Refractometer(s))</p></body></html>"));
    // The LAN1 label sits at y 251 and its LAN2 counterpart at 250. The rows record the form pixel
    // by pixel, so the difference has to stay as long as the form has it.
    addWidgetRow("lbLan1IP", "QLabel", "twSettings", QRect(23, 251, 180, 16), Size::Fixed,
                 QStringLiteral("IP Address"));
    addWidgetRow("lbLan2IP", "QLabel", "twSettings", QRect(240, 250, 180, 16), Size::Fixed,
                 QStringLiteral("IP Address"));
    addWidgetRow("leLan1IP", "QLineEdit", "twSettings", QRect(23, 271, 180, 23), Size::Fixed,
                 QStringLiteral(""));
    addWidgetRow("leLan2IP", "QLineEdit", "twSettings", QRect(240, 271, 180, 23), Size::Fixed,
                 QStringLiteral(""));
    // From the netmask down the LAN1 and LAN2 columns share their y values: label and field are 21
    // pixels apart, and the next pair starts 50 pixels lower.
    addWidgetRow("lbLan1Netmask", "QLabel", "twSettings", QRect(23, 300, 180, 16), Size::Fixed,
                 QStringLiteral("Netmask"));
    addWidgetRow("lbLan2Netmask", "QLabel", "twSettings", QRect(240, 300, 180, 16), Size::Fixed,
                 QStringLiteral("Netmask"));
    addWidgetRow("leLan1Netmask", "QLineEdit", "twSettings", QRect(23, 321, 180, 23), Size::Fixed,
                 QStringLiteral(""));
    addWidgetRow("leLan2Netmask", "QLineEdit", "twSettings", QRect(240, 321, 180, 23), Size::Fixed,
                 QStringLiteral(""));
    addWidgetRow("lbLan1Gateway", "QLabel", "twSettings", QRect(23, 350, 180, 16), Size::Fixed,
                 QStringLiteral("Gateway"));
    addWidgetRow("lbLan2Gateway", "QLabel", "twSettings", QRect(240, 350, 180, 16), Size::Fixed,
                 QStringLiteral("Gateway"));
    addWidgetRow("leLan1Gateway", "QLineEdit", "twSettings", QRect(23, 371, 180, 23), Size::Fixed,
                 QStringLiteral(""));
    addWidgetRow("leLan2Gateway", "QLineEdit", "twSettings", QRect(240, 371, 180, 23), Size::Fixed,
                 QStringLiteral(""));
    // The frames are stacked with gaps of 9 pixels: this one ends at 410 + 101 = 511 and
    // `serialFrame` starts at 520, ends at 651 and is followed by `profinetFrame` at 660.
    addWidgetRow("modbusFrame", "QFrame", "twSettings", QRect(20, 410, 441, 101), Size::Fixed,
                 QStringLiteral(""));
    addWidgetRow("serialFrame", "QFrame", "twSettings", QRect(20, 520, 441, 131), Size::Fixed,
                 QStringLiteral(""));
    // Empty in the bare form. It ends at 651 + 39 = 690, exactly where `btnSetConfig` begins, so a
    // taller label would cover the button.
    addWidgetRow("lbSetConfigResponse", "QLabel", "twSettings", QRect(281, 651, 181, 39),
                 Size::Free, QStringLiteral(""));
    // Reaches 660 + 81 = 741, the full height of `twSettings`; there is no room below it for a
    // further frame. It is also one of the widgets that keep the default size policy.
    addWidgetRow("profinetFrame", "QFrame", "twSettings", QRect(20, 660, 251, 81), Size::Free,
                 QStringLiteral(""));
    addWidgetRow("btnSetConfig", "QPushButton", "twSettings", QRect(280, 690, 180, 40), Size::Fixed,
                 QStringLiteral("SET THIS CONFIGURATION"));
    // Positions are now relative to `modbusFrame`, which holds the word order on the left at x 3
    // and the byte order on the right at x 220.
    addWidgetRow("lbModbusHeader", "QLabel", "modbusFrame", QRect(3, 8, 180, 16), Size::Fixed,
                 QStringLiteral("MODBUS TCP, RTU"));
    addWidgetRow("lbModbusWordOrder", "QLabel", "modbusFrame", QRect(3, 30, 180, 15), Size::Fixed,
                 QStringLiteral("Word Order (Modbus only)"));
    addWidgetRow("lbModbusByteOrder", "QLabel", "modbusFrame", QRect(220, 30, 180, 15), Size::Fixed,
                 QStringLiteral("Byte Order (Modbus only)"));
    // Starts at 51 and is 50 high, so it ends at 101, the height of its frame.
    addWidgetRow("layoutWidget3", "QWidget", "modbusFrame", QRect(3, 51, 118, 50), Size::Free,
                 QStringLiteral(""));
    addWidgetRow("layoutWidget4", "QWidget", "modbusFrame", QRect(220, 51, 118, 50), Size::Free,
                 QStringLiteral(""));
    // The serial frame is laid out in three columns at x 3, 120 and 235, each 95 wide below the
    // header. Labels and fields alternate down each column.
    addWidgetRow("lbSerialHeader", "QLabel", "serialFrame", QRect(3, 0, 201, 16), Size::Fixed,
                 QStringLiteral("SERIAL (Modbus RTU, PROFIbus)"));
    // One field serves two protocols, which is why its label names both and is twice as high as
    // the labels beside it. As with the LAN headers, the raw markup is compared.
    addWidgetRow(
        "lbSerialSlaveID", "QLabel", "serialFrame", QRect(3, 20, 95, 31), Size::Fixed,
        QStringLiteral(
            "<html><head/><body><p>Modbus Slave ID<br/>PROFIbus Address</p></body></html>"));
    addWidgetRow("lbSerialBaudRate", "QLabel", "serialFrame", QRect(120, 30, 95, 16), Size::Fixed,
                 QStringLiteral("Baud Rate"));
    addWidgetRow("lbSerialInterface", "QLabel", "serialFrame", QRect(235, 30, 95, 16), Size::Fixed,
                 QStringLiteral("Interface"));
    addWidgetRow("leSlaveId", "QLineEdit", "serialFrame", QRect(3, 50, 95, 23), Size::Fixed,
                 QStringLiteral(""));
    // Combo boxes have an empty text here even though an item is selected, because `widgetText`
    // has no case for them. Their entries are checked in `comboItems()`.
    addWidgetRow("cbBaudRate", "QComboBox", "serialFrame", QRect(120, 50, 95, 23), Size::Fixed,
                 QStringLiteral(""));
    addWidgetRow("cbInterface", "QComboBox", "serialFrame", QRect(235, 50, 95, 23), Size::Fixed,
                 QStringLiteral(""));
    addWidgetRow("lbSerialParity", "QLabel", "serialFrame", QRect(3, 80, 95, 16), Size::Fixed,
                 QStringLiteral("Parity"));
    addWidgetRow("lbSerialDataBits", "QLabel", "serialFrame", QRect(120, 80, 95, 16), Size::Fixed,
                 QStringLiteral("Data Bits"));
    addWidgetRow("lbSerialStopBits", "QLabel", "serialFrame", QRect(235, 80, 95, 16), Size::Fixed,
                 QStringLiteral("Stop Bits"));
    addWidgetRow("cbParity", "QComboBox", "serialFrame", QRect(3, 100, 95, 23), Size::Fixed,
                 QStringLiteral(""));
    addWidgetRow("cbDataBits", "QComboBox", "serialFrame", QRect(120, 100, 95, 23), Size::Fixed,
                 QStringLiteral(""));
    addWidgetRow("cbStopBits", "QComboBox", "serialFrame", QRect(235, 100, 95, 23), Size::Fixed,
                 QStringLiteral(""));
    // Positions are relative to `profinetFrame`. The edit below starts at x 2, one pixel left of
    // the two labels.
    addWidgetRow("lbProfinetHeader", "QLabel", "profinetFrame", QRect(3, 0, 61, 21), Size::Fixed,
                 QStringLiteral("PROFInet"));
    addWidgetRow("lbProfinetStationName", "QLabel", "profinetFrame", QRect(3, 20, 71, 16),
                 Size::Fixed, QStringLiteral("Station Name"));
    addWidgetRow("leProfinetStationName", "QLineEdit", "profinetFrame", QRect(2, 46, 240, 23),
                 Size::Fixed, QStringLiteral(""));
    // Radio buttons are positioned by their container's box layout, so x and y are -1 and only the
    // size is compared. Their order inside the layout is tested in `radioContainers()`.
    addWidgetRow("rbModbus", "QRadioButton", "layoutWidget1", QRect(-1, -1, 82, 17), Size::Fixed,
                 QStringLiteral("Modbus TCP"));
    addWidgetRow("rbModbusRtu", "QRadioButton", "layoutWidget1", QRect(-1, -1, 82, 17), Size::Fixed,
                 QStringLiteral("Modbus RTU"));
    addWidgetRow("rbEnip", "QRadioButton", "layoutWidget1", QRect(-1, -1, 82, 17), Size::Fixed,
                 QStringLiteral("Ethernet/IP"));
    addWidgetRow("rbProfibus", "QRadioButton", "layoutWidget1", QRect(-1, -1, 82, 17), Size::Fixed,
                 QStringLiteral("PROFIbus"));
    addWidgetRow("rbProfinet", "QRadioButton", "layoutWidget1", QRect(-1, -1, 82, 17), Size::Fixed,
                 QStringLiteral("PROFInet"));
    // Widths differ within a pair, 80 against 84 here, and so need checking button by button. The
    // same widths return in the SSH pair.
    addWidgetRow("rbOneSensor", "QRadioButton", "layoutWidget2", QRect(-1, -1, 80, 17), Size::Fixed,
                 QStringLiteral("One Sensor"));
    addWidgetRow("rbTwoSensors", "QRadioButton", "layoutWidget2", QRect(-1, -1, 84, 17),
                 Size::Fixed, QStringLiteral("Two Sensors"));
    addWidgetRow("rbSSHDisable", "QRadioButton", "layoutWidget_3", QRect(-1, -1, 80, 17),
                 Size::Fixed, QStringLiteral("Disable"));
    addWidgetRow("rbSSHEnable", "QRadioButton", "layoutWidget_3", QRect(-1, -1, 84, 17),
                 Size::Fixed, QStringLiteral("Enable"));
    addWidgetRow("rbSensorBYes_1", "QRadioButton", "layoutWidget", QRect(-1, -1, 84, 17),
                 Size::Fixed, QStringLiteral("Yes"));
    addWidgetRow("rbSensorBNo_1", "QRadioButton", "layoutWidget", QRect(-1, -1, 84, 17),
                 Size::Fixed, QStringLiteral("No"));
    addWidgetRow("rbSensorBYes_2", "QRadioButton", "layoutWidget_2", QRect(-1, -1, 84, 17),
                 Size::Fixed, QStringLiteral("Yes"));
    addWidgetRow("rbSensorBNo_2", "QRadioButton", "layoutWidget_2", QRect(-1, -1, 84, 17),
                 Size::Fixed, QStringLiteral("No"));
    // The names ending in `_2` carry the "High ... First" texts and those ending in `_1` the "Low
    // ... First" texts. Anyone wiring these buttons should go by this mapping, not by their order
    // on the screen.
    addWidgetRow("rbWordOrder_2", "QRadioButton", "layoutWidget3", QRect(-1, -1, 116, 17),
                 Size::Fixed, QStringLiteral("High Word First"));
    addWidgetRow("rbWordOrder_1", "QRadioButton", "layoutWidget3", QRect(-1, -1, 116, 17),
                 Size::Fixed, QStringLiteral("Low Word First"));
    addWidgetRow("rbByteOrder_2", "QRadioButton", "layoutWidget4", QRect(-1, -1, 116, 17),
                 Size::Fixed, QStringLiteral("High Byte First"));
    addWidgetRow("rbByteOrder_1", "QRadioButton", "layoutWidget4", QRect(-1, -1, 116, 17),
                 Size::Fixed, QStringLiteral("Low Byte First"));
}

// Checks one widget against its row. The window is not shown here, so what is tested is the state
// `setupUi` leaves behind, without any influence of the screen or the window manager.
void tst_Form::widget()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(int, size);
    QFETCH(QString, text);

    // Found by name first, so that a wrong class shows up as a mismatch in the next check rather
    // than as a missing widget.
    QWidget *widget = child(name);
    // Compares the exact class name. A cast would also accept a derived class, for instance a
    // promoted widget that replaced a plain `QLineEdit`.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    // A box layout is not a widget, so the parent of a radio button is the container around the
    // layout and that name stands in the row.
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    // The size can be checked for widgets in a box layout too: their equal minimum and maximum
    // bring them to it as soon as the limits are set, before the layout has placed them.
    QCOMPARE(widget->size(), geometry.size());
    // Skips the rows marked with -1. No widget with a fixed place has a negative x in the table,
    // so the sign alone tells the two kinds of row apart.
    if (geometry.x() >= 0)
        QCOMPARE(widget->pos(), geometry.topLeft());
    switch (Size(size)) {
    case Size::Fixed:
        QCOMPARE(widget->minimumSize(), geometry.size());
        QCOMPARE(widget->maximumSize(), geometry.size());
        break;
    case Size::Max:
        // The zero minimum separates Max from Fixed: both have the same maximum, and without this
        // line a pinned widget would pass as merely capped.
        QCOMPARE(widget->minimumSize(), QSize(0, 0));
        QCOMPARE(widget->maximumSize(), geometry.size());
        break;
    case Size::Free:
        QCOMPARE(widget->minimumSize(), QSize(0, 0));
        // `QWIDGETSIZE_MAX` is the value Qt uses for no maximum, so this verifies that the form
        // sets no limit in either direction.
        QCOMPARE(widget->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        break;
    }
    QCOMPARE(widgetText(widget), text);

    // A few widgets and the radio containers keep the default policy.
    static const QStringList policyNotSet = {"lbNumOfSensors", "lbSSHEnable", "lbSetConfigResponse",
                                             "profinetFrame"};
    // The prefix covers the seven radio containers, whether their number follows directly or after
    // an underscore. For example `layoutWidget_3` and `profinetFrame` are expected to be
    // Preferred, but `serialFrame` Fixed. The choice does not follow from the size column:
    // `btnConnect` is Free there and still has a Fixed policy.
    const bool defaultPolicy = policyNotSet.contains(name) || name.startsWith("layoutWidget");
    const QSizePolicy::Policy expected =
        defaultPolicy ? QSizePolicy::Preferred : QSizePolicy::Fixed;
    // Both directions share one expected value, so a widget with mixed policies would need a
    // column of its own.
    QCOMPARE(widget->sizePolicy().horizontalPolicy(), expected);
    QCOMPARE(widget->sizePolicy().verticalPolicy(), expected);
}

// Rebuilds the creation order from the live object tree and compares it with `creationOrder`.
// Since the order of siblings also decides stacking and the initial focus chain, a reshuffled form
// can change behaviour that the geometry rows do not show.
void tst_Form::objects_areCreatedInOrder()
{
    // Catches an edit to the list itself, such as a dropped line, before the comparison below
    // reports it less clearly.
    QCOMPARE(creationOrder.size(), 93);
    QStringList seen;
    // Asks for `QObject` rather than `QWidget`, because the box layouts belong to the list and are
    // not widgets. The search is recursive by default.
    const QList<QObject *> all = window->findChildren<QObject *>();
    for (QObject *object : all) {
        // Widgets such as the table bring inner objects of their own; names missing from the list
        // are passed over, so an extra object in the form is not reported here. The second
        // condition keeps only the first object of a given name.
        if (creationOrder.contains(object->objectName()) && !seen.contains(object->objectName()))
            seen << object->objectName();
    }
    // An absent object leaves `seen` shorter and a moved one changes its order, so this single
    // comparison detects both.
    QCOMPARE(seen, creationOrder);
}

// The tooltips are compared character for character, including markup and spelling. A wording
// changed in the form has to be changed here in the same step, and the other way round. The 18
// rows cover the same widgets as the list in `onlyTheListedWidgetsHaveTooltips()`.
void tst_Form::tooltip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    // The name is streamed as a plain literal; Qt Test stores such a value as a `QString`, which
    // is what the column was declared with.
    QTest::newRow("leLan1IP")
        << "leLan1IP"
        << QStringLiteral(
               "<html><head/><body><p><span style=\" font-size:11px;\">IP Address of the Converter "
               "LAN1 will be set to this value.<br/><br/>This port communicate over Modbus TCP, "
               "EthernetIP<br/>and PROFInet. The Quorvel also connects on this "
               "port.<br/><br/>Restricted values:<br/><br/>- 0.0.0.0 - 0.255.255.255<br/>- "
               "127.0.0.0 - 127.255.255.255<br/>- 224.0.0.0 - 255.255.255.255</span></p><p><span "
               "style=\" font-size:11px; font-weight:600;\">WARNING: <br/></span><span style=\" "
               "font-size:11px;\">Make sure that the IP, Netmask and Gatway values are "
               "consistent.<br/>Setting LAN1 IP, Netmask and Gatway values incorrectly may cause "
               "<br/>that the Converter isn't reachable anymore!</span></p></body></html>");
    // Lists the 33 contiguous masks from 32 set bits down to none, three to a line with the last
    // octets padded to three digits. The padded form fills exactly the 15 characters that the
    // field accepts.
    QTest::newRow("leLan1Netmask")
        << "leLan1Netmask"
        << QStringLiteral(
               "<html><head/><body><p><span style=\" font-size:11px;\">Netmask of the Converter "
               "LAN1 will be set to this value.<br/><br/>This port communicate over Modbus TCP, "
               "EthernetIP<br/>and PROFInet. The Quorvel also connects on this "
               "port.<br/><br/>Valid values:<br/><br/>255.255.255.255 | 255.255.255.254 | "
               "255.255.255.252<br/>255.255.255.248 | 255.255.255.240 | "
               "255.255.255.224<br/>255.255.255.192 | 255.255.255.128 | "
               "255.255.255.000<br/>255.255.254.000 | 255.255.252.000 | "
               "255.255.248.000<br/>255.255.240.000 | 255.255.224.000 | "
               "255.255.192.000<br/>255.255.128.000 | 255.255.000.000 | "
               "255.254.000.000<br/>255.252.000.000 | 255.248.000.000 | "
               "255.240.000.000<br/>255.224.000.000 | 255.192.000.000 | "
               "255.128.000.000<br/>255.000.000.000 | 254.000.000.000 | "
               "252.000.000.000<br/>248.000.000.000 | 240.000.000.000 | "
               "224.000.000.000<br/>192.000.000.000 | 128.000.000.000 | "
               "000.000.000.000</span></p><p><span style=\" font-size:11px; "
               "font-weight:600;\">WARNING: <br/></span><span style=\" font-size:11px;\">Make sure "
               "that the IP, Netmask and Gatway values are consistent.<br/>Setting LAN1 IP, "
               "Netmask and Gatway values incorrectly may cause <br/>that the Converter isn't "
               "reachable anymore!</span></p></body></html>");
    // Refers to the LAN1 IP tooltip for the restricted values instead of repeating them, so a
    // change to those ranges there applies to this text too.
    QTest::newRow("leLan1Gateway")
        << "leLan1Gateway"
        << QStringLiteral(
               "<html><head/><body><p><span style=\" font-size:11px;\">Standard Gateway of the "
               "Converter LAN1 will be set to this value.<br/><br/>This port communicate over "
               "Modbus TCP, EthernetIP<br/>and PROFInet. The Quorvel also connects on this "
               "port.<br/><br/>Restricted values: see LAN1 IP.<br/><br/>Standard Gatway has to be "
               "reachable with the LAN1 IP &amp; Netmask combination.</span></p><p><span style=\" "
               "font-size:11px; font-weight:600;\">WARNING: <br/></span><span style=\" "
               "font-size:11px;\">Make sure that the IP, Netmask and Gatway values are "
               "consistent.<br/>Setting LAN1 IP, Netmask and Gatway values incorrectly may cause "
               "<br/>that the Converter isn't reachable anymore!</span></p></body></html>");
    // Not a copy of the LAN1 text: the sentence on the port differs and the closing warning is
    // absent, because that warning is about losing the connection over LAN1. The mask list is the
    // same and has to be kept in step.
    QTest::newRow("leLan2Netmask")
        << "leLan2Netmask"
        << QStringLiteral(
               "<html><head/><body><p><span style=\" font-size:11px;\">Netmask of the Converter "
               "LAN2 will be set to this value.<br/><br/>This port communicates with the "
               "Refractomer(s).<br/><br/>Valid values:<br/><br/>255.255.255.255 | 255.255.255.254 "
               "| 255.255.255.252<br/>255.255.255.248 | 255.255.255.240 | "
               "255.255.255.224<br/>255.255.255.192 | 255.255.255.128 | "
               "255.255.255.000<br/>255.255.254.000 | 255.255.252.000 | "
               "255.255.248.000<br/>255.255.240.000 | 255.255.224.000 | "
               "255.255.192.000<br/>255.255.128.000 | 255.255.000.000 | "
               "255.254.000.000<br/>255.252.000.000 | 255.248.000.000 | "
               "255.240.000.000<br/>255.224.000.000 | 255.192.000.000 | "
               "255.128.000.000<br/>255.000.000.000 | 254.000.000.000 | "
               "252.000.000.000<br/>248.000.000.000 | 240.000.000.000 | "
               "224.000.000.000<br/>192.000.000.000 | 128.000.000.000 | "
               "000.000.000.000</span></p></body></html>");
    QTest::newRow("leLan2Gateway")
        << "leLan2Gateway"
        << QStringLiteral("<html><head/><body><p><span style=\" font-size:11px;\">Standard Gateway "
                          "of the Converter LAN2 will be set to this value.<br/><br/>This port "
                          "communicate with the Refractometer(s).<br/><br/>Restricted values: see "
                          "LAN2 IP.<br/><br/>Standard Gatway has to be reachable with the LAN2 IP "
                          "&amp; Netmask combination.</span></p></body></html>");
    // Splits its introduction into two paragraphs where the LAN1 text uses line breaks, so the two
    // can't be built from one template by swapping the port name.
    QTest::newRow("leLan2IP")
        << "leLan2IP"
        << QStringLiteral(
               "<html><head/><body><p><span style=\" font-size:11px;\">IP Address of the Converter "
               "LAN2 will be set to this value.</span></p><p><span style=\" font-size:11px;\">This "
               "port communicates with the Refractomer(s).<br/><br/>Restricted values:<br/><br/>- "
               "0.0.0.0 - 0.255.255.255<br/>- 127.0.0.0 - 127.255.255.255<br/>- 224.0.0.0 - "
               "255.255.255.255</span></p></body></html>");
    QTest::newRow("btnSetConfig")
        << "btnSetConfig"
        << QStringLiteral("<html><head/><body><p><span style=\" font-size:11px;\">Set this "
                          "configuation on the Converter.<br/><br/>The Converter restarts during "
                          "the process. You can reconnect to the Converter as soon as the LED "
                          "'User' lights on.</span></p></body></html>");
    // Entities such as `&amp;` and `&quot;` are part of the stored string. `toolTip()` returns the
    // source text, not the rendered one, so they must stay escaped here.
    QTest::newRow("leRefIp_1")
        << "leRefIp_1"
        << QStringLiteral(
               "<html><head/><body><p><span style=\" font-size:11px;\">IP Address of the first "
               "Refractometer.<br/>Has to be reachable with the LAN2 IP &amp; Netmask "
               "combination!<br/><br/>Cannot be the same as Refractometer 2 IP Address, "
               "<br/>except if one of them is Sensor &quot;B&quot;.<br/><br/>Restricted "
               "values:<br/><br/>- 0.0.0.0 - 0.255.255.255<br/>- 127.0.0.0 - 127.255.255.255<br/>- "
               "224.0.0.0 - 255.255.255.255</span></p></body></html>");
    // Only the Yes button of the pair has a tooltip; `rbSensorBNo_1` must have none, which the
    // test of the remaining widgets covers.
    QTest::newRow("rbSensorBYes_1")
        << "rbSensorBYes_1"
        << QStringLiteral("<html><head/><body><p><span style=\" font-size:11px;\">Select only if "
                          "the first Refractometer is a Tamrix connected to a Brevik as "
                          "sensorB</span></p></body></html>");
    // The remark in italics splits the text into several spans. The boundaries between them are
    // compared as well, not just the readable words.
    QTest::newRow("leRefIp_2")
        << "leRefIp_2"
        << QStringLiteral(
               "<html><head/><body><p><span style=\" font-size:11px;\">IP Address of the second "
               "Refractometer.<br/>(</span><span style=\" font-size:11px; "
               "font-style:italic;\">applies only if number of connected sensors is "
               "two</span><span style=\" font-size:11px;\">)<br/>Has to be reachable with the LAN2 "
               "IP &amp; Netmask combination!<br/><br/>Cannot be the same as Refractometer 1 IP "
               "Address, <br/>except if one of them is Sensor &quot;B&quot;.<br/><br/>Restricted "
               "values:<br/><br/>- 0.0.0.0 - 0.255.255.255<br/>- 127.0.0.0 - 127.255.255.255<br/>- "
               "224.0.0.0 - 255.255.255.255</span></p></body></html>");
    QTest::newRow("rbSensorBYes_2")
        << "rbSensorBYes_2"
        << QStringLiteral("<html><head/><body><p><span style=\" font-size:11px;\">Select only if "
                          "the second Refractometer is a Tamrix connected to a Brevik as "
                          "sensorB</span></p></body></html>");
    QTest::newRow("rbOneSensor")
        << "rbOneSensor"
        << QStringLiteral("<html><head/><body><p><span style=\" font-size:11px;\">Select if only "
                          "one Refractometer is connected</span></p></body></html>");
    QTest::newRow("rbTwoSensors")
        << "rbTwoSensors"
        << QStringLiteral("<html><head/><body><p><span style=\" font-size:11px;\">Select if two "
                          "Refractometers are connected</span></p></body></html>");
    // The upper value 255 has three digits, which agrees with the length limit of 3 tested in
    // `maxLength()`. That limit alone would still admit 999, so the range is a rule for the
    // entered value, not one the field enforces by its length.
    QTest::newRow("leSlaveId")
        << "leSlaveId"
        << QStringLiteral(
               "<html><head/><body><p><span style=\" font-size:11px;\">Slave ID or PROFIbus "
               "address value used only in Modbus RTU or PROFIbus.<br/><br/>Valid values for "
               "Modbus RTU: 1-255.<br/>Valid values for PROFIbus: 1-125.</span></p></body></html>");
    // The total of 240 characters matches the length limit of this field in `maxLength()`. An
    // empty name is named as a permitted special case, and the form does start with an empty
    // field.
    QTest::newRow("leProfinetStationName")
        << "leProfinetStationName"
        << QStringLiteral(
               "<html><head/><body><p><span style=\" font-size:11px;\">Station Name naming "
               "rules:</span></p><p><span style=\" font-size:11px;\">- 1 or more labels, separated "
               "by '.' character<br/>- Total length is 1 to 240 characters<br/>- Label length is 1 "
               "to 63 characters<br/>- Labels consist of 'a-z' , '0-9' and '-' characters<br/>- "
               "Labels do not start with '-' character<br/>- Labels do not end with '-' "
               "character<br/>- Labels do not use multiple concatenated '-' characters<br/>- The "
               "first label does not have the form 'port-xyz' with x, y, z = 0...9<br/>- "
               "Station-names do not have the form 'a.b.c.d' with a, b, c, d = 0...999<br/><br/>- "
               "</span><span style=\" font-size:11px; font-style:italic;\">Special case: empty "
               "(total length is 0, default)</span><span style=\" "
               "font-size:11px;\"><br/><br/>example: "
               "'refractometer-1.machine-1.plant-1'</span></p></body></html>");
    QTest::newRow("leCurrentLan1Ip")
        << "leCurrentLan1Ip"
        << QStringLiteral("<html><head/><body><p><span style=\" font-size:11px;\">IP Address of "
                          "the Converter LAN1</span></p></body></html>");
    // Differs from the next row only in the name of the executable. Keep the two in step when the
    // description of the restart changes.
    QTest::newRow("btnUpdate")
        << "btnUpdate"
        << QStringLiteral("<html><head/><body><p><span style=\" font-size:11px;\">Please select "
                          "the proper executable named 'Converter'.<br/><br/>The Converter "
                          "restarts during the process. You can reconnect to the Converter as soon "
                          "as the LED 'User' lights on.</span></p></body></html>");
    QTest::newRow("btnUpdate_ConvFactRes")
        << "btnUpdate_ConvFactRes"
        << QStringLiteral("<html><head/><body><p><span style=\" font-size:11px;\">Please select "
                          "the proper executable named 'ConvFactRes'.<br/><br/>The Converter "
                          "restarts during the process. You can reconnect to the Converter as soon "
                          "as the LED 'User' lights on.</span></p></body></html>");
}

// Compares the stored string directly, without hovering over or showing the widget.
void tst_Form::tooltip()
{
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QCOMPARE(child(name)->toolTip(), toolTip);
}

// The counterpart of `tooltip()`: that test proves the listed texts, this one proves that other
// named widgets have none. A new tooltip therefore needs a row there and an entry in this list, or
// one of the two tests fails or misses it.
void tst_Form::onlyTheListedWidgetsHaveTooltips()
{
    const QStringList withTooltip = {"leLan1IP",        "leLan1Netmask",  "leLan1Gateway",
                                     "leLan2Netmask",   "leLan2Gateway",  "leLan2IP",
                                     "btnSetConfig",    "leRefIp_1",      "rbSensorBYes_1",
                                     "leRefIp_2",       "rbSensorBYes_2", "rbOneSensor",
                                     "rbTwoSensors",    "leSlaveId",      "leProfinetStationName",
                                     "leCurrentLan1Ip", "btnUpdate",      "btnUpdate_ConvFactRes"};
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Widgets without an object name are skipped, as these are inner parts that Qt creates and
        // not widgets of the form. The name is passed as message, since a bare failure inside the
        // loop would not tell which widget it was.
        if (!widget->objectName().isEmpty() && !withTooltip.contains(widget->objectName()))
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
    }
}

// The tag is a readable label, while the `name` column holds the object name used for the lookup.
// The order of the items counts: code that works with the index of an entry would get another
// value if two of them changed places.
void tst_Form::comboItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("interface") << "cbInterface"
                               << QStringList{"RS-232", "RS-485 2-wire", "RS-485 4-wire"};
    QTest::newRow("data bits") << "cbDataBits" << QStringList{"5", "6", "7", "8"};
    QTest::newRow("parity") << "cbParity" << QStringList{"None", "Odd", "Even", "Space", "Mark"};
    // 19 rates in ascending order, kept as text because that is how the box stores its entries.
    // "9600" for example is at index 11.
    QTest::newRow("baud rate") << "cbBaudRate"
                               << QStringList{"50",     "75",     "110",    "134",   "150",
                                              "300",    "600",    "1200",   "1800",  "2400",
                                              "4800",   "9600",   "19200",  "38400", "57600",
                                              "115200", "230400", "460800", "921600"};
    QTest::newRow("stop bits") << "cbStopBits" << QStringList{"1", "2"};
}

// Collects the entries of the box by index and compares the two lists as a whole, so a missing,
// extra or swapped entry shows up in one check.
void tst_Form::comboItems()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    auto *box = child<QComboBox>(name);
    QStringList actual;
    for (int i = 0; i < box->count(); ++i)
        actual << box->itemText(i);
    QCOMPARE(actual, items);
    // A combo box selects its first entry when it is filled, and the form sets no other. In the
    // bare form the baud rate is thus 50 and the data bits are 5.
    QCOMPARE(box->currentIndex(), 0);
}

// Length limits of the text fields. A widget that is not listed here keeps Qt's much larger
// default, so a new input needs a row of its own to have its limit tested.
void tst_Form::maxLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxLength");
    // The nine address fields share the limit of 15: four groups of up to three digits and three
    // dots, 4 * 3 + 3. The longest example is 255.255.255.255.
    for (const char *name :
         {"leCurrentLan1Ip", "leRefIp_1", "leRefIp_2", "leLan1IP", "leLan1Netmask", "leLan1Gateway",
          "leLan2IP", "leLan2Netmask", "leLan2Gateway"})
        QTest::newRow(name) << QString::fromLatin1(name) << 15;
    // Three characters are enough for the largest value named in the field's tooltip, 255.
    QTest::newRow("leSlaveId") << "leSlaveId" << 3;
    QTest::newRow("leProfinetStationName") << "leProfinetStationName" << 240;
}

// Tests the limit along with the other settings that decide what a user can type into the field.
void tst_Form::maxLength()
{
    QFETCH(QString, name);
    QFETCH(int, maxLength);
    auto *edit = child<QLineEdit>(name);
    QCOMPARE(edit->maxLength(), maxLength);
    QVERIFY(!edit->isReadOnly());
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    // An input mask would replace the length limit by its own length and pad the text with blanks,
    // so the form must not set one.
    QVERIFY(edit->inputMask().isEmpty());
}

// The radio buttons that the form itself checks. Neither a sensor count nor an SSH choice is among
// them: both buttons of these two pairs start unchecked, and only later code can select one.
void tst_Form::checked_byTheForm()
{
    const QStringList checked = {"rbModbus", "rbSensorBNo_1", "rbSensorBNo_2", "rbWordOrder_1",
                                 "rbByteOrder_1"};
    // Compares the state with membership in the list, so the test works both ways: a listed button
    // must be checked and an unlisted one must not be.
    for (QRadioButton *button : window->findChildren<QRadioButton *>())
        QVERIFY2(button->isChecked() == checked.contains(button->objectName()),
                 qPrintable(button->objectName()));
}

// One row per group: the container, the layout inside it, its direction and the buttons from left
// to right or from top to bottom. The button order is what the screen shows, which the geometry
// rows leave open for these widgets.
void tst_Form::radioContainers_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("mode") << "layoutWidget1"
                          << "horizontalLayout_Mode" << true
                          << QStringList{"rbModbus", "rbModbusRtu", "rbEnip", "rbProfibus",
                                         "rbProfinet"};
    QTest::newRow("sensor count") << "layoutWidget2"
                                  << "horizontalLayout_NumOfSens" << true
                                  << QStringList{"rbOneSensor", "rbTwoSensors"};
    QTest::newRow("ssh") << "layoutWidget_3"
                         << "horizontalLayout_SSHEnable" << true
                         << QStringList{"rbSSHDisable", "rbSSHEnable"};
    QTest::newRow("sensor b 1") << "layoutWidget"
                                << "horizontalLayout_SensorB_1" << true
                                << QStringList{"rbSensorBYes_1", "rbSensorBNo_1"};
    QTest::newRow("sensor b 2") << "layoutWidget_2"
                                << "horizontalLayout_SensorB_2" << true
                                << QStringList{"rbSensorBYes_2", "rbSensorBNo_2"};
    // The two order groups are vertical and start with the `_2` button, so "High Word First"
    // stands above "Low Word First". The form checks the lower one.
    QTest::newRow("word order") << "layoutWidget3"
                                << "verticalLayout_ModbusWordOrder" << false
                                << QStringList{"rbWordOrder_2", "rbWordOrder_1"};
    QTest::newRow("byte order") << "layoutWidget4"
                                << "verticalLayout_ModbusByteOrder" << false
                                << QStringList{"rbByteOrder_2", "rbByteOrder_1"};
}

// Checks how a container arranges its buttons and then that its group is independent of the
// others. The second part changes the form, which is harmless because the next row gets a new
// window.
void tst_Form::radioContainers()
{
    QFETCH(QString, container);
    QFETCH(QString, layout);
    QFETCH(bool, horizontal);
    QFETCH(QStringList, buttons);

    // `QHBoxLayout` and `QVBoxLayout` both derive from `QBoxLayout`. A container without a layout,
    // or with a grid or form layout, gives null, and the check below stops before it is used.
    auto *box = qobject_cast<QBoxLayout *>(child(container)->layout());
    QVERIFY(box);
    QCOMPARE(box->objectName(), layout);
    QCOMPARE(box->direction(), horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Spacing and margins together with the button sizes determine where the buttons end up. With
    // a margin of zero the first button begins at the container's edge.
    QCOMPARE(box->spacing(), 6);
    QCOMPARE(box->contentsMargins(), QMargins(0, 0, 0, 0));
    QStringList inLayout;
    // Reads the buttons in layout order, which need not be the order in which they were created.
    // The lookup relies on each item being a widget, since a spacer returns null from `widget()`.
    for (int i = 0; i < box->count(); ++i)
        inLayout << box->itemAt(i)->widget()->objectName();
    QCOMPARE(inLayout, buttons);

    // Each container is its own exclusive group: checking one button here
    // leaves the checked buttons of every other group alone.
    QStringList checkedElsewhere;
    // In the "mode" row this collects `rbSensorBNo_1`, `rbSensorBNo_2`, `rbWordOrder_1` and
    // `rbByteOrder_1`, the checked buttons outside the mode group. It must run before the next
    // step changes anything.
    for (QRadioButton *button : window->findChildren<QRadioButton *>())
        if (button->isChecked() && !buttons.contains(button->objectName()))
            checkedElsewhere << button->objectName();
    // Radio buttons are exclusive among siblings with the same parent. Checking `rbProfinet` in
    // the "mode" row clears `rbModbus`; if the buttons shared one parent it would clear those
    // collected above as well.
    child<QRadioButton>(buttons.last())->setChecked(true);
    for (const QString &name : checkedElsewhere)
        QVERIFY2(child<QRadioButton>(name)->isChecked(), qPrintable(name));
}

// Follows the focus chain of the window and compares it with `tabChain` pair by pair. No key
// presses are sent, so the test needs neither a visible window nor the keyboard focus.
void tst_Form::tabChain_followsTheForm()
{
    // Confirms the length of the list first; a line lost from it would otherwise surface as a
    // puzzling mismatch between two neighbours.
    QCOMPARE(tabChain.size(), 38);
    // Checks 37 pairs for 38 names. The condition is written as `i + 1 < size` because the body
    // reads the entry after `i`.
    for (int i = 0; i + 1 < tabChain.size(); ++i) {
        QWidget *from = child(tabChain.at(i));
        // The chain is a ring through the widgets of the window, whether or not they accept focus.
        // The loop below moves on until it finds one outside `from` whose policy includes the Tab
        // bit. It does not ask whether the widget is enabled, so `btnTraceRegisterValuesStop`,
        // which the form creates disabled, keeps its place.
        QWidget *next = from->nextInFocusChain();
        // Labels and a widget's own parts sit in the chain too, but Tab skips them.
        while (from->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), tabChain.at(i + 1));
    }
    // `btnUpdate_ConvFactRes` is not in `tabChain`. This compares the raw neighbour of the last
    // entry, without the skipping done in the loop above.
    QWidget *factoryReset = child("btnUpdate_ConvFactRes");
    QVERIFY(child(tabChain.last())->nextInFocusChain() != factoryReset);
}

// Separates the labels with a fixed format from the one label that shows an answer. For the former
// the format is set explicitly, so their text is treated as markup regardless of its content.
void tst_Form::labels_areRichTextExceptTheVerdict()
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Left out here because its format is different; it is checked on its own after the loop.
        if (label->objectName() == "lbSetConfigResponse")
            continue;
        QVERIFY2(label->textFormat() == Qt::RichText, qPrintable(label->objectName()));
    }
    auto *verdict = child<QLabel>("lbSetConfigResponse");
    // With `AutoText` Qt decides by the content whether the text is plain or markup. Code that
    // puts a message here has to keep in mind that text which looks like HTML is rendered as such.
    QCOMPARE(verdict->textFormat(), Qt::AutoText);
    QCOMPARE(verdict->styleSheet(), QStringLiteral("color: red;"));
    // Wrapping matters because the label is only 181 pixels wide and 39 high; a long message would
    // otherwise be cut off at the right.
    QVERIFY(verdict->wordWrap());
    // `AlignLeading` has the same value as `AlignLeft`, so naming both changes nothing. The
    // message starts at the top and grows downwards as it wraps.
    QCOMPARE(verdict->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    // These three labels sit on the bottom edge of their area, while the verdict starts at the top
    // of its own.
    for (const char *name : {"lbCurrentLan1Ip", "lbStatus", "lbStatus_ConvFactRes"})
        QCOMPARE(child<QLabel>(name)->alignment(),
                 Qt::AlignLeading | Qt::AlignLeft | Qt::AlignBottom);
}

// Settings that fit none of the tables above. As in the other tests they describe the bare form,
// so a value that the product's window class changes at start is expected here as the form has it.
void tst_Form::staticProperties()
{
    auto *progress = child<QProgressBar>("pbUpdate");
    QCOMPARE(progress->minimum(), 0);
    QCOMPARE(progress->maximum(), 100);
    // The form stores 24 as the initial value. A window that shows the form without further code
    // displays a partly filled bar, so the code that uses it must reset the value itself.
    QCOMPARE(progress->value(), 24);

    // The popup shows 9 of the 19 rates at a time and scrolls for the rest.
    QCOMPARE(child<QComboBox>("cbBaudRate")->maxVisibleItems(), 9);

    auto *table = child<QTableWidget>("twRegisters");
    // Checked before the header texts: a failed comparison leaves the function, so the header
    // items below are read only when there are exactly three columns.
    QCOMPARE(table->columnCount(), 3);
    // The table starts without rows; they have to be added by the code that fills it.
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Address"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Name"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Value"));

    // A palette stores its colours separately for each group. Setting only the active one would
    // make the colour change when the window loses focus or the widget is disabled, so the test
    // goes through all three.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(table->palette().color(group, QPalette::BrightText), QColor(0, 255, 0));
        // The label uses a darker green than the table, 170 instead of 255. The two values are
        // independent and must not be merged into one constant.
        QCOMPARE(child("lbModbusTraceStatus")->palette().color(group, QPalette::BrightText),
                 QColor(0, 170, 0));
    }

    auto *settings = child<QFrame>("twSettings");
    // `StyledPanel` leaves the drawing to the current style, so this fixes the kind of frame and
    // not its exact look. The outer frame is plain, in contrast to the raised ones inside it.
    QCOMPARE(settings->frameShape(), QFrame::StyledPanel);
    QCOMPARE(settings->frameShadow(), QFrame::Plain);
    for (const char *name : {"modbusFrame", "serialFrame", "profinetFrame"}) {
        QCOMPARE(child<QFrame>(name)->frameShape(), QFrame::StyledPanel);
        QCOMPARE(child<QFrame>(name)->frameShadow(), QFrame::Raised);
    }
    // A non-modal window does not block input to other windows of the application.
    QCOMPARE(window->windowModality(), Qt::NonModal);

    // Collects the widgets that were disabled themselves. `WA_ForceDisabled` is set by an explicit
    // `setEnabled(false)`, whereas `isEnabled()` would also be false for a child that is merely
    // inside a disabled parent.
    QStringList createdDisabled;
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->testAttribute(Qt::WA_ForceDisabled))
            createdDisabled << widget->objectName();
    // Stop is the only entry, which fits the label text "Stopped": with no trace running there is
    // nothing to stop. If another widget starts disabled, the list grows and the test fails.
    QCOMPARE(createdDisabled, QStringList{"btnTraceRegisterValuesStop"});
}

// Generates `main()` with the application object that widgets need and runs the slots of the
// class. The include after it brings in the meta-object code, which is required because a class
// with `Q_OBJECT` is defined in a source file and not in a header.
QTEST_MAIN(tst_Form)
#include "tst_form.moc"
