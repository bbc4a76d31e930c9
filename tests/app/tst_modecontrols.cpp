// The mode and sensor-count buttons: which controls each one unlocks, and the
// baud-rate list reload of the two serial modes.
#include "mainwindow.h"
#include "tests/support/childwidget.h"

#include <QtTest>
#include <QtWidgets>

namespace {
// A widget's own enabled flag, regardless of its frame.
bool ownEnabled(const QWidget *widget) { return !widget->testAttribute(Qt::WA_ForceDisabled); }

// Keeps the order of the box, so comparing the result with a rate list checks order and count
// along with the texts.
QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

const QStringList modbusRates = {"50",    "75",     "110",    "134",    "150",   "300",   "600",
                                 "1200",  "1800",   "2400",   "4800",   "9600",  "19200", "38400",
                                 "57600", "115200", "230400", "460800", "921600"};
const QStringList profibusRates = {"9600", "19200", "45450", "93750", "187500"};
// A copy of the list above, so it must stay below modbusRates: objects in one file are initialised
// in the order of their definitions. It stands for the list the form itself loads, expected
// wherever no reload takes place.
const QStringList formRates = modbusRates;
} // namespace

class tst_ModeControls : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row, not just each test function, so
    // every row starts with a fresh window and no click carries over.
    void init();
    void cleanup() { window.reset(); }

    void mode_data();
    void mode();
    void serialModeReload_data();
    void serialModeReload();
    void sensorCount_keepsContents();
    void uncheckedCall_changesNothing();
    void lockedFrame_ignoresClicks();

private:
    // Without a type it returns a QWidget, enough for enabled flags. It dereferences the window,
    // so it may be used only between init() and cleanup().
    template <typename T = QWidget> T *child(const char *name)
    {
        return childOrFail<T>(*window, QLatin1String(name));
    }
    // click() does nothing on a disabled button, so this works only while twSettings is enabled,
    // which init() sees to. On a button already checked it still emits clicked(true), which the
    // reload tests rely on.
    void click(const QString &name) { child<QRadioButton>(qPrintable(name))->click(); }

    std::unique_ptr<MainWindow> window;
};

void tst_ModeControls::init()
{
    window = std::make_unique<MainWindow>();
    // As after a configuration has been read: the frame is usable.
    child("twSettings")->setEnabled(true);
}

// Each digit of the expected string is one widget's own flag, not whether it can be used. For
// Modbus TCP, "01111110" means serialFrame is off while the four boxes inside it keep their own
// flags on.
void tst_ModeControls::mode_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("expected"); // own enabled flags, in the order below
    QTest::addColumn<QStringList>("rates");
    // serialFrame cbParity cbDataBits cbStopBits cbInterface leSlaveId modbusFrame profinetFrame
    QTest::newRow("modbus tcp") << QStringList{"rbModbusRtu", "rbModbus"} << "01111110"
                                << modbusRates;
    QTest::newRow("modbus rtu") << QStringList{"rbModbusRtu"} << "11111110" << modbusRates;
    QTest::newRow("ethernet/ip locks all three frames")
        << QStringList{"rbEnip"} << "01111100" << formRates;
    // Here the serial frame stays on and the four boxes are switched off one by one, the reverse
    // of the other modes that lock them.
    QTest::newRow("profibus keeps address and baud rate")
        << QStringList{"rbProfibus"} << "10000100" << profibusRates;
    QTest::newRow("profinet unlocks only its frame")
        << QStringList{"rbProfinet"} << "01111101" << formRates;
    // Modbus TCP locks the serial frame but restores neither the boxes' flags nor the rate list,
    // so both remain as Profibus left them: digits 2 to 5 are 0 and the list still has five rates.
    QTest::newRow("profibus then tcp leaves the serial boxes off")
        << QStringList{"rbProfibus", "rbModbus"} << "00000110" << profibusRates;
    QTest::newRow("profibus, tcp, then rtu turns them on again")
        << QStringList{"rbProfibus", "rbModbus", "rbModbusRtu"} << "11111110" << modbusRates;
}

void tst_ModeControls::mode()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, expected);
    QFETCH(QStringList, rates);

    // Buttons the form checks at the start; no mode change may uncheck them.
    const QStringList sensorAndOrder = {"rbSensorBNo_1", "rbSensorBNo_2", "rbWordOrder_1",
                                        "rbByteOrder_1"};
    for (const QString &name : clicks)
        click(name);

    const char *names[] = {"serialFrame", "cbParity",  "cbDataBits",  "cbStopBits",
                           "cbInterface", "leSlaveId", "modbusFrame", "profinetFrame"};
    // The 8 has to match both the names array and the length of the expected strings, and the
    // array must keep the order given in mode_data().
    for (int i = 0; i < 8; ++i)
        QVERIFY2(ownEnabled(child(names[i])) == (expected.at(i) == '1'), names[i]);
    QCOMPARE(items(child<QComboBox>("cbBaudRate")), rates);
    QCOMPARE(child<QComboBox>("cbBaudRate")->currentIndex(), 0);
    // The baud rate follows its frame; nothing disables it on its own.
    QVERIFY(ownEnabled(child("cbBaudRate")));
    // The effective state needs both flags. For Modbus TCP digit 0 is '0' and digit 1 is '1', so
    // the box is unusable although its own flag is on.
    QCOMPARE(child("cbParity")->isEnabled(), expected.at(0) == '1' && expected.at(1) == '1');

    for (const QString &name : sensorAndOrder)
        QVERIFY2(child<QRadioButton>(qPrintable(name))->isChecked(), qPrintable(name));
    QVERIFY(!child<QRadioButton>("rbOneSensor")->isChecked());
}

void tst_ModeControls::serialModeReload_data()
{
    QTest::addColumn<QString>("firstMode");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("secondMode");
    QTest::addColumn<QString>("current");
    QTest::newRow("rtu clicked again resets to 50") << "rbModbusRtu"
                                                    << "115200"
                                                    << "rbModbusRtu"
                                                    << "50";
    QTest::newRow("profibus clicked again resets to 9600") << "rbProfibus"
                                                           << "93750"
                                                           << "rbProfibus"
                                                           << "9600";
    // 19200 is in both lists, yet the selection is not carried over: the reload goes back to the
    // first entry, 9600.
    QTest::newRow("rtu to profibus loses 19200") << "rbModbusRtu"
                                                 << "19200"
                                                 << "rbProfibus"
                                                 << "9600";
    QTest::newRow("profibus to rtu loses 9600") << "rbProfibus"
                                                << "9600"
                                                << "rbModbusRtu"
                                                << "50";
}

void tst_ModeControls::serialModeReload()
{
    QFETCH(QString, firstMode);
    QFETCH(QString, selected);
    QFETCH(QString, secondMode);
    QFETCH(QString, current);

    auto *baudRate = child<QComboBox>("cbBaudRate");
    click(firstMode);
    baudRate->setCurrentText(selected);
    // A box that is not editable ignores a text missing from its list, so this proves the
    // selection took hold before the second click is judged.
    QCOMPARE(baudRate->currentText(), selected);
    click(secondMode);
    QCOMPARE(baudRate->currentText(), current);
    QCOMPARE(baudRate->count(), secondMode == "rbProfibus" ? 5 : 19);
}

void tst_ModeControls::sensorCount_keepsContents()
{
    auto *address = child<QLineEdit>("leRefIp_2");
    auto *yes = child<QRadioButton>("rbSensorBYes_2");
    auto *no = child<QRadioButton>("rbSensorBNo_2");
    address->setText("192.168.10.21");
    yes->setChecked(true);

    click("rbOneSensor");
    // Choosing one sensor only disables the second sensor's widgets. The address and the "yes"
    // choice must survive, so that going back to two sensors brings them back unchanged.
    QVERIFY(!ownEnabled(address) && !ownEnabled(yes) && !ownEnabled(no));
    QCOMPARE(address->text(), QStringLiteral("192.168.10.21"));
    QVERIFY(yes->isChecked());
    QVERIFY(ownEnabled(child("leRefIp_1")));

    click("rbTwoSensors");
    QVERIFY(ownEnabled(address) && ownEnabled(yes) && ownEnabled(no));
    QCOMPARE(address->text(), QStringLiteral("192.168.10.21"));
    QVERIFY(yes->isChecked());
    QVERIFY(child<QRadioButton>("rbModbus")->isChecked());
}

void tst_ModeControls::uncheckedCall_changesNothing()
{
    // The handlers are private slots, so they are called by name. invokeMethod() returns false
    // when no slot of that name takes a bool, and it runs the slot at once in this thread, so the
    // checks below see its effects.
    for (const char *slot :
         {"on_rbModbusRtu_clicked", "on_rbProfibus_clicked", "on_rbEnip_clicked",
          "on_rbProfinet_clicked", "on_rbModbus_clicked", "on_rbOneSensor_clicked"})
        QVERIFY(QMetaObject::invokeMethod(window.get(), slot, Q_ARG(bool, false)));
    QCOMPARE(items(child<QComboBox>("cbBaudRate")), formRates);
    // All four flags are on in a fresh window, so a handler that ignored its argument would show
    // here: Ethernet/IP, for one, turns off the first three.
    for (const char *name : {"serialFrame", "modbusFrame", "profinetFrame", "leRefIp_2"})
        QVERIFY2(ownEnabled(child(name)), name);
}

void tst_ModeControls::lockedFrame_ignoresClicks()
{
    // Takes back what init() enabled, giving the state before a configuration has been read.
    child("twSettings")->setEnabled(false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *profibus = child<QRadioButton>("rbProfibus");
    // A simulated mouse click travels through event delivery, where a disabled widget drops it,
    // unlike the direct click() the other tests use.
    QTest::mouseClick(profibus, Qt::LeftButton);
    QVERIFY(!profibus->isChecked());
    QVERIFY(child<QRadioButton>("rbModbus")->isChecked());
    QCOMPARE(items(child<QComboBox>("cbBaudRate")), formRates);
}

QTEST_MAIN(tst_ModeControls)
#include "tst_modecontrols.moc"
