// The window on the command link against a scripted Converter on loopback:
// what a reply puts into the form, which replies are taken, the settings
// write with its commit exchange, values the form cannot show, digits in
// other locales, how the address field is read, and the service access code,
// by mouse and by keyboard.
#include "settingsbytes.h"
#include "tests/support/linktestsupport.h"

#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>

#include <memory>
#include <vector>

using namespace SettingsBytes;

namespace {
// FinishAck below is built from this constant, and objects in one file are initialized from top to
// bottom, so the order of the two matters.
const QByteArray Tag(Peer::FinishTag.data(), int(Peer::FinishTag.size()));
const QByteArray FinishAck = QByteArray::fromHex("fe") + Tag;
// Software 2.3, SSH on, station name ab, factory-reset tool 1.2.
const QByteArray Reply23 = reply("0203", FixedPart,
                                 "0102616201"
                                 "02");
} // namespace

// Each test makes its own window and its own scripted Converter, so no state passes between tests
// except the stored settings and the default locale, which init() and cleanup() reset. Most tests
// start with connectAndReply() to bring the window into the connected state and then look at
// widgets by object name or at the next request the Converter got.
class TestCommandLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replyFillsForm();
    void baudRateIsSearchedInTheListOfTheMode_data();
    void baudRateIsSearchedInTheListOfTheMode();
    void serialCodesSelectItems_data();
    void serialCodesSelectItems();
    void versionsShown_data();
    void versionsShown();
    void laterReplyClearsSsh();
    void repliesTakenOnlyFromConverterAndLongEnough_data();
    void repliesTakenOnlyFromConverterAndLongEnough();
    void unchangedFormIsSentBackTwoBytesEarlier_data();
    void unchangedFormIsSentBackTwoBytesEarlier();
    void commitExchange_data();
    void commitExchange();
    void invalidFormSendsNothing();
    void unshownValuesWaitForTheEngineersChoice_data();
    void unshownValuesWaitForTheEngineersChoice();
    void slaveIdDigitsInEveryLocale_data();
    void slaveIdDigitsInEveryLocale();
    void converterAddressIsReadAsDecimalGroups_data();
    void converterAddressIsReadAsDecimalGroups();
    void accessCode_data();
    void accessCode();
    void returnInAddressFieldPressesConnect_data();
    void returnInAddressFieldPressesConnect();
    void repliesArrivingTogetherAreHandledInOrder_data();
    void repliesArrivingTogetherAreHandledInOrder();
    void randomDatagramsLeaveWindowUsable();

private:
    // Connects to the scripted Converter and lets it answer with `stored`.
    void connectAndReply(WindowUnderTest &w, ScriptedConverter &converter,
                         const QByteArray &stored);
};

void TestCommandLink::initTestCase()
{
    // Keeps the access-code setting away from the user's real settings.
    QStandardPaths::setTestModeEnabled(true);
}

void TestCommandLink::init()
{
    // Runs before every test row. accessCode() writes to this same store, and a code left there
    // would change which text opens the service mode in later rows.
    QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")).clear();
}

// Runs after every row, also after a failed one, so a locale set by slaveIdDigitsInEveryLocale()
// does not reach the next row.
void TestCommandLink::cleanup() { QLocale::setDefault(QLocale::c()); }

// A failed check in here leaves only this helper. The calling test goes on, so further failures
// after the first may merely follow from it.
void TestCommandLink::connectAndReply(WindowUnderTest &w, ScriptedConverter &converter,
                                      const QByteArray &stored)
{
    w.connectTo(QStringLiteral("127.0.0.1"));
    // Taking the Connect request off the queue matters beyond the check itself: the next request a
    // test reads is then the one its own action caused.
    QCOMPARE(converter.nextRequest(), QByteArray::fromHex("01"));
    converter.reply(stored);
    QVERIFY(w.drained());
}

void TestCommandLink::replyFillsForm()
{
    WindowUnderTest w;
    ScriptedConverter converter;
    // The messages are announced before the exchange that prints them. An announced message that
    // never comes fails the test, so these lines also check the log. The inner quotes come from
    // qDebug(), which prints a QString in quotes.
    QTest::ignoreMessage(QtDebugMsg, "Stored Setting arrived on Connect");
    QTest::ignoreMessage(QtDebugMsg, "\"StatNameLength: 2\"");
    QTest::ignoreMessage(QtDebugMsg, "\"StatName: ab\"");
    connectAndReply(w, converter, Reply23);

    const std::pair<const char *, const char *> texts[] = {
        {"leLan1IP", "192.168.1.100"},
        {"leLan1Netmask", "255.255.255.0"},
        {"leLan1Gateway", "192.168.1.1"},
        {"leLan2IP", "192.168.2.100"},
        {"leLan2Netmask", "255.255.255.0"},
        {"leLan2Gateway", "192.168.2.1"},
        {"leRefIp_1", "192.168.2.11"},
        {"leRefIp_2", "192.168.2.12"},
        {"leSlaveId", "7"},
        {"leProfinetStationName", "ab"},
    };
    for (const auto &[name, text] : texts)
        QCOMPARE(w.edit(name)->text(), QString::fromLatin1(text));
    for (const char *name : {"rbWordOrder_1", "rbByteOrder_2", "rbTwoSensors", "rbSensorBNo_1",
                             "rbSensorBYes_2", "rbModbusRtu", "rbSSHEnable"})
        QVERIFY2(w.child<QRadioButton>(name)->isChecked(), name);
    QVERIFY(w.edit("leRefIp_2")->isEnabled());
    // The rate is stored low byte first: 00 c2 01 00 is 0x0001c200, which is 115200.
    QCOMPARE(w.child<QComboBox>("cbBaudRate")->currentText(), QStringLiteral("115200"));
    QCOMPARE(w.child<QComboBox>("cbParity")->currentText(), QStringLiteral("Even"));
    QCOMPARE(w.child<QComboBox>("cbDataBits")->currentText(), QStringLiteral("8"));
    QCOMPARE(w.child<QComboBox>("cbStopBits")->currentText(), QStringLiteral("2"));
    QCOMPARE(w.child<QComboBox>("cbInterface")->currentText(), QStringLiteral("RS-485 2-wire"));
    QCOMPARE(w.text("lbStatus"), QStringLiteral("SW version: 2.3"));
    // The tail 01 02 61 62 01 02 holds the SSH flag, the name length 2, the letters a and b, and
    // last the factory-reset version 1.2. A wrong name length would shift this version.
    QCOMPARE(w.text("lbStatus_ConvFactRes"), QStringLiteral("Factory reset version: 1.2"));
    QCOMPARE(w.text("lbSetConfigResponse"), QString());
    for (const char *name :
         {"twSettings", "twRegisters", "btnGetRegisterValues", "btnTraceRegisterValuesStart"})
        QVERIFY2(w.child<QWidget>(name)->isEnabled(), name);
    // No trace is running, so there is nothing to stop.
    QVERIFY(!w.child<QWidget>("btnTraceRegisterValuesStop")->isEnabled());
    // Once the reply has been handled, no timer may be left over that could later report a timeout
    // on a connected window.
    QVERIFY(!w.anyTimerRunning());
}

// In each row the first byte is the mode, the second the slave ID 7, and the last four the rate,
// low byte first. 6c dc 02 00 is 0x0002dc6c, or 187500. The same rate is paired with different
// modes, so a search in the wrong list shows up as a wrong selection.
void TestCommandLink::baudRateIsSearchedInTheListOfTheMode_data()
{
    QTest::addColumn<QByteArray>("modeAndRate"); // mode, slave ID, baud rate
    QTest::addColumn<QString>("selected");

    QTest::newRow("PROFIBUS 187500") << QByteArray::fromHex("04076cdc0200") << "187500";
    QTest::newRow("Modbus RTU has no 187500") << QByteArray::fromHex("02076cdc0200") << "";
    QTest::newRow("Modbus RTU 115200") << QByteArray::fromHex("020700c20100") << "115200";
    QTest::newRow("Modbus RTU 9600") << QByteArray::fromHex("020780250000") << "9600";
    QTest::newRow("PROFIBUS has no 115200") << QByteArray::fromHex("040700c20100") << "";
    QTest::newRow("PROFINET shows the Modbus list")
        << QByteArray::fromHex("050700c20100") << "115200";
    // Mode 9 is not one the form can show, yet the rate is still looked up, in the Modbus list.
    QTest::newRow("unknown mode shows the Modbus list")
        << QByteArray::fromHex("090700c20100") << "115200";
}

void TestCommandLink::baudRateIsSearchedInTheListOfTheMode()
{
    QFETCH(QByteArray, modeAndRate);
    QFETCH(QString, selected);
    WindowUnderTest w;
    ScriptedConverter converter;
    // Field offsets of the fixed part in a reply minus 3: mode at 40.
    connectAndReply(w, converter,
                    reply("0201", patched(FixedPart, 37, modeAndRate.toHex().constData()), "0000"));
    const QComboBox *box = w.child<QComboBox>("cbBaudRate");
    QCOMPARE(box->currentText(), selected);
    // An item without text would also give an empty currentText(). The index -1 proves that
    // nothing is selected.
    if (selected.isEmpty())
        QCOMPARE(box->currentIndex(), -1);
}

// Offsets count from the kind byte of the reply: parity 46, data bits 47, stop bits 48, interface
// 49. Data bits map to the index by subtracting 5, so 8 gives 3 and 5 gives 0. A code outside the
// list must give -1 and not a neighbouring item.
void TestCommandLink::serialCodesSelectItems_data()
{
    QTest::addColumn<int>("replyOffset");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("index");

    QTest::newRow("data bits 8") << 47 << QByteArray::fromHex("08") << "cbDataBits" << 3;
    QTest::newRow("data bits 5") << 47 << QByteArray::fromHex("05") << "cbDataBits" << 0;
    QTest::newRow("data bits 4 selects nothing")
        << 47 << QByteArray::fromHex("04") << "cbDataBits" << -1;
    QTest::newRow("parity Mark") << 46 << QByteArray::fromHex("04") << "cbParity" << 4;
    QTest::newRow("parity 5 selects nothing")
        << 46 << QByteArray::fromHex("05") << "cbParity" << -1;
    QTest::newRow("stop bits 0 selects nothing")
        << 48 << QByteArray::fromHex("00") << "cbStopBits" << -1;
    QTest::newRow("RS-485 4-wire") << 49 << QByteArray::fromHex("02") << "cbInterface" << 2;
}

void TestCommandLink::serialCodesSelectItems()
{
    QFETCH(int, replyOffset);
    QFETCH(QByteArray, code);
    QFETCH(QString, box);
    QFETCH(int, index);
    WindowUnderTest w;
    ScriptedConverter converter;
    QByteArray stored = Reply23;
    // One byte replaces one byte, so the fields behind it keep their offsets.
    stored.replace(replyOffset, 1, code);
    connectAndReply(w, converter, stored);
    QCOMPARE(w.child<QComboBox>(qPrintable(box))->currentIndex(), index);
}

// The tail is read differently by version. 1.3 has no SSH flag, from 2.0 on the SSH controls are
// shown, and a factory-reset version is read for 2.3 and 2.4 but reported as N/A for 2.2 and 3.0.
void TestCommandLink::versionsShown_data()
{
    QTest::addColumn<QByteArray>("before"); // a Converter shown first in the same window
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("factoryResetStatus");
    QTest::addColumn<bool>("sshShown");
    QTest::addColumn<bool>("factoryResetUpdateShown");

    QTest::newRow("1.3") << QByteArray() << reply("0103", FixedPart, "00") << "SW version: 1.3"
                         << "Factory reset version: N/A" << false << false;
    QTest::newRow("2.0") << QByteArray() << reply("0200", FixedPart, "00") << "SW version: 2.0"
                         << "Factory reset version: N/A" << true << false;
    // The bytes 01 02 are present at the place where 2.3 keeps its factory-reset version, but for
    // 2.2 they must be ignored.
    QTest::newRow("2.2") << QByteArray() << reply("0202", FixedPart, "00000102")
                         << "SW version: 2.2"
                         << "Factory reset version: N/A" << true << false;
    // The tail ends after the SSH flag and the name length 0. The missing version bytes are read
    // as zeros, giving 0.0, and the reply is still taken.
    QTest::newRow("2.3, version bytes beyond the end")
        << QByteArray() << reply("0203", FixedPart, "0000") << "SW version: 2.3"
        << "Factory reset version: 0.0" << true << true;
    QTest::newRow("2.4, factory reset 1.2")
        << QByteArray() << reply("0204", FixedPart, "00000102") << "SW version: 2.4"
        << "Factory reset version: 1.2" << true << true;
    QTest::newRow("3.0 is offered the tool update")
        << QByteArray() << reply("0300", FixedPart, "00") << "SW version: 3.0"
        << "Factory reset version: N/A" << true << true;
    // The label and the tool's update button were set by the first Converter. Both have to be
    // reset by the second reply and not merely left untouched.
    QTest::newRow("2.2 after a 2.4 Converter with factory reset 1.2")
        << reply("0204", FixedPart, "00000102") << reply("0202", FixedPart, "00000102")
        << "SW version: 2.2"
        << "Factory reset version: N/A" << true << false;
}

void TestCommandLink::versionsShown()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, stored);
    QFETCH(QString, status);
    QFETCH(QString, factoryResetStatus);
    QFETCH(bool, sshShown);
    QFETCH(bool, factoryResetUpdateShown);
    WindowUnderTest w;
    // A child of a window that is not shown reports isVisible() as false, so the visibility checks
    // below need the window on screen.
    w.window.show();
    ScriptedConverter converter;
    // Opens the service mode first. Without it the update buttons and SSH controls stay hidden,
    // and the version would have no effect to observe.
    w.connectTo(QStringLiteral("314.271.618.141"));
    if (!before.isEmpty())
        connectAndReply(w, converter, before);
    connectAndReply(w, converter, stored);

    QCOMPARE(w.text("lbStatus"), status);
    QCOMPARE(w.text("lbStatus_ConvFactRes"), factoryResetStatus);
    for (const char *name : {"lbSSHEnable", "rbSSHEnable", "rbSSHDisable"})
        QCOMPARE(w.child<QWidget>(name)->isVisible(), sshShown);
    QVERIFY(w.child<QWidget>("btnUpdate")->isVisible());
    QVERIFY(w.child<QWidget>("btnUpdate")->isEnabled());
    QCOMPARE(w.child<QWidget>("btnUpdate_ConvFactRes")->isVisible(), factoryResetUpdateShown);
}

// The two replies differ only in the SSH flag, the first byte of the tail. Starting from a checked
// Enable shows that a 0 is written into the form too, and not skipped as a default.
void TestCommandLink::laterReplyClearsSsh()
{
    WindowUnderTest w;
    ScriptedConverter converter;
    connectAndReply(w, converter, reply("0201", FixedPart, "0100"));
    QVERIFY(w.child<QRadioButton>("rbSSHEnable")->isChecked());
    connectAndReply(w, converter, reply("0201", FixedPart, "0000"));
    QVERIFY(w.child<QRadioButton>("rbSSHDisable")->isChecked());
}

// Each refused row changes one thing against the accepted one: the length, the sender's address,
// or whether Connect was pressed before.
void TestCommandLink::repliesTakenOnlyFromConverterAndLongEnough_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("connectFirst");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("taken");

    QTest::newRow("51 bytes from the Converter") << "127.0.0.1" << true << 51 << true;
    QTest::newRow("50 bytes from the Converter") << "127.0.0.1" << true << 50 << false;
    QTest::newRow("51 bytes from 127.0.0.2") << "127.0.0.2" << true << 51 << false;
    QTest::newRow("before the first Connect") << "127.0.0.1" << false << 51 << false;
}

void TestCommandLink::repliesTakenOnlyFromConverterAndLongEnough()
{
    QFETCH(QString, sender);
    QFETCH(bool, connectFirst);
    QFETCH(int, length);
    QFETCH(bool, taken);
    WindowUnderTest w;
    ScriptedConverter converter;
    ScriptedConverter other{QHostAddress(sender), 0};
    if (connectFirst)
        w.connectTo(QStringLiteral("127.0.0.1"));
    // Without a tail the reply has 50 bytes. Padding to 51 adds one zero, while 50 leaves it as it
    // is.
    other.reply(reply("0200", FixedPart, "").leftJustified(length, '\0', true));
    // A refused reply leaves nothing to wait for. Only after the window has drained its socket
    // does an unchanged status mean that the reply was refused.
    QVERIFY(w.drained());
    QCOMPARE(w.text("lbStatus"),
             taken ? QStringLiteral("SW version: 2.0") : QStringLiteral("Disconnected"));
    QCOMPARE(w.child<QWidget>("twSettings")->isEnabled(), taken);
}

// A request has no version bytes, so a field at offset n of the reply goes out at n - 2. Of the
// tail, 1.2 gets nothing back, 1.3 the name with its length, and 2.1 and 2.3 the SSH flag as well.
// The factory-reset version in Reply23 is not returned.
void TestCommandLink::unchangedFormIsSentBackTwoBytesEarlier_data()
{
    QTest::addColumn<QByteArray>("before"); // a Converter shown first in the same window
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray request = QByteArray::fromHex("03") + FixedPart;
    QTest::newRow("1.2") << QByteArray() << reply("0102", FixedPart, "00") << request;
    QTest::newRow("1.3") << QByteArray() << reply("0103", FixedPart, "026162")
                         << request + QByteArray::fromHex("026162");
    QTest::newRow("2.1") << QByteArray() << reply("0201", FixedPart, "00026162")
                         << request + QByteArray::fromHex("00026162");
    QTest::newRow("2.3") << QByteArray() << Reply23 << request + QByteArray::fromHex("01026162");
    // Offset 26 of the fixed part becomes 27 in the request, behind the kind byte. The form shows
    // this flag as one of two choices, so a value such as 2 cannot survive the round trip.
    QTest::newRow("flag byte 2 comes back as 0")
        << QByteArray() << reply("0102", patched(FixedPart, 26, "02"), "00")
        << patched(request, 27, "00");
    // Mode, slave ID and baud rate sit at 37 to 42 of the fixed part.
    const QByteArray profibus19200 = patched(FixedPart, 37, "0407004b0000");
    const QByteArray modbusTcp115200 = patched(FixedPart, 37, "010700c20100");
    // The two modes use different rate lists, and 19200 and 115200 stand at different places or
    // are missing in one of them. A list or selection left over from the first Converter would
    // send a wrong rate, hence both directions are tried.
    QTest::newRow("Modbus TCP at 115200 after PROFIBUS at 19200")
        << reply("0102", profibus19200, "00") << reply("0102", modbusTcp115200, "00")
        << QByteArray::fromHex("03") + modbusTcp115200;
    QTest::newRow("PROFIBUS at 19200 after Modbus TCP at 115200")
        << reply("0102", modbusTcp115200, "00") << reply("0102", profibus19200, "00")
        << QByteArray::fromHex("03") + profibus19200;
}

void TestCommandLink::unchangedFormIsSentBackTwoBytesEarlier()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, expected);
    WindowUnderTest w;
    ScriptedConverter converter;
    if (!before.isEmpty())
        connectAndReply(w, converter, before);
    connectAndReply(w, converter, stored);
    QCOMPARE(w.text("lbSetConfigResponse"), QString());

    w.setConfiguration();
    // Compared as hex so that a failure prints readable bytes, in which the differing offset can
    // be counted.
    QCOMPARE(converter.nextRequest().toHex(), expected.toHex());
    // The window is now waiting for the Converter's acknowledgement, and the timer limits that
    // wait.
    QVERIFY(w.anyTimerRunning());
}

void TestCommandLink::commitExchange_data()
{
    QTest::addColumn<QByteArray>("finishAck");
    QTest::addColumn<QString>("status");

    QByteArray otherTag = FinishAck;
    // Index 0 is the kind, so index 3 is the last tag byte. Flipping one bit is certain to make it
    // differ.
    otherTag[3] = char(otherTag.at(3) ^ 0x01);
    QTest::newRow("right tag") << FinishAck << "Updated";
    QTest::newRow("one tag byte differs") << otherTag << "Disconnected";
    QTest::newRow("five bytes with the right tag") << FinishAck + 'x' << "Disconnected";
}

// Follows a settings write through its four datagrams: the write (03), its acknowledgement (04),
// the Finish (ff with the tag) and the FinishAck (fe with the tag). Only the last one, with the
// right tag, may turn the status into Updated.
void TestCommandLink::commitExchange()
{
    QFETCH(QByteArray, finishAck);
    QFETCH(QString, status);
    WindowUnderTest w;
    ScriptedConverter converter;
    connectAndReply(w, converter, Reply23);
    w.setConfiguration();
    // Takes the settings write off the queue, so that the next request read is the Finish.
    QVERIFY(!converter.nextRequest().isNull());

    QTest::ignoreMessage(QtDebugMsg, "New Settings ACK arrived \"4\"");
    converter.reply(QByteArray::fromHex("04"));
    QCOMPARE(converter.nextRequest().toHex(), (QByteArray::fromHex("ff") + Tag).toHex());
    // The first acknowledgement already ends the connected state: the form is locked while the
    // Finish is unanswered, and the timer keeps running for it.
    QCOMPARE(w.text("lbStatus"), QStringLiteral("Disconnected"));
    QVERIFY(!w.child<QWidget>("twSettings")->isEnabled());
    QVERIFY(w.anyTimerRunning());

    // Disabled by hand, so that its state afterwards tells whether the handler enabled it. Only
    // the right tag may do so.
    w.child<QPushButton>("btnConnect")->setEnabled(false);
    converter.reply(finishAck);
    QVERIFY(w.drained());
    // Holds for a wrong tag as well: such an answer also ends the wait, but the status stays
    // Disconnected and Connect stays disabled.
    QVERIFY(!w.anyTimerRunning());
    QCOMPARE(w.text("lbStatus"), status);
    const bool updated = status == QLatin1String("Updated");
    QCOMPARE(w.child<QPushButton>("btnConnect")->isEnabled(), updated);
    if (updated)
        QCOMPARE(w.child<QProgressBar>("pbUpdate")->value(), 100);
    QVERIFY(!w.child<QWidget>("twSettings")->isEnabled());
}

void TestCommandLink::invalidFormSendsNothing()
{
    WindowUnderTest w;
    ScriptedConverter converter;
    connectAndReply(w, converter, Reply23);
    w.edit("leLan1Gateway")->setText(QStringLiteral("10.0.0.1"));
    w.setConfiguration();
    QCOMPARE(w.text("lbSetConfigResponse"),
             QStringLiteral("This configuration is not valid!\nPlease correct the red field(s)!"));
    QVERIFY(converter.nothingReceived());
    QVERIFY(!w.anyTimerRunning());
}

namespace {
// Picks an item with the arrow keys, as the engineer would: each step is an
// activation of the list.
void chooseItem(QComboBox *box, const QString &text)
{
    // An unshown value leaves the list at index -1, which is below every item, so the first key is
    // Down. Reaching index 3 from there takes four presses. The limit on steps keeps the loop
    // finite if the list does not react to the keys.
    const int target = box->findText(text);
    for (int step = 0; step <= box->count() && box->currentIndex() != target; ++step)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->currentIndex(), target);
}

// A station name of 243 characters in labels the rules accept: longer than
// the field holds.
const QByteArray LongStationName = QByteArray(60, 'a') + '.' + QByteArray(60, 'b') + '.'
                                   + QByteArray(60, 'c') + '.' + QByteArray(60, 'd');
} // namespace

// Each row puts one value into the reply that has no place in the form, names the control to
// operate, and gives the request that may go out afterwards. It differs from the stored record
// only in the chosen field, so it also shows that the other fields were kept.
void TestCommandLink::unshownValuesWaitForTheEngineersChoice_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("notAChoice"); // a click that changes the field from code only
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QByteArray>("expected");

    // Reply offsets: mode 40, baud rate 42 to 45, parity 46, data bits 47,
    // stop bits 48, interface 49; two bytes less in the request.
    const QByteArray request =
        QByteArray::fromHex("03") + FixedPart + QByteArray::fromHex("01026162");
    QTest::newRow("mode 9") << patched(Reply23, 40, "09") << "mode 9"
                            << ""
                            << "rbModbus"
                            << "" << patched(request, 38, "01");
    // 39 30 00 00 is 0x3039, or 12345. Choosing 9600, which is 0x2580, puts 80 25 00 00 at offset
    // 40 of the request.
    QTest::newRow("baud rate 12345") << patched(Reply23, 42, "39300000") << "baud rate 12345"
                                     << ""
                                     << "cbBaudRate"
                                     << "9600" << patched(request, 40, "80250000");
    // Clicking the mode reloads the rate list and may move its selection from code. If that
    // counted as a choice, a rate nobody picked would be sent.
    QTest::newRow("baud rate 12345, the list a mode click reloads is no choice")
        << patched(Reply23, 42, "39300000") << "baud rate 12345"
        << "rbModbusRtu"
        << "cbBaudRate"
        << "19200" << patched(request, 40, "004b0000");
    QTest::newRow("parity 7") << patched(Reply23, 46, "07") << "parity 7"
                              << ""
                              << "cbParity"
                              << "Odd" << patched(request, 44, "01");
    QTest::newRow("data bits 9") << patched(Reply23, 47, "09") << "data bits 9"
                                 << ""
                                 << "cbDataBits"
                                 << "7" << patched(request, 45, "07");
    QTest::newRow("stop bits 3") << patched(Reply23, 48, "03") << "stop bits 3"
                                 << ""
                                 << "cbStopBits"
                                 << "1" << patched(request, 46, "01");
    QTest::newRow("interface 3") << patched(Reply23, 49, "03") << "interface 3"
                                 << ""
                                 << "cbInterface"
                                 << "RS-232" << patched(request, 47, "00");
    // A PROFINET Converter, whose name field can be edited. The field keeps
    // 240 characters; one Backspace leaves 239.
    const QByteArray profinet = patched(FixedPart, 37, "05");
    // f3 is the length 243. After the Backspace the name has 239 characters, so the request must
    // carry ef as the length together with the shortened name.
    QTest::newRow("station name of 243 characters")
        << reply("0203", profinet, "01f3" + LongStationName.toHex() + "0102")
        << "station name of 243 characters"
        << ""
        << "leProfinetStationName"
        << ""
        << QByteArray::fromHex("03") + profinet + QByteArray::fromHex("01ef")
               + LongStationName.left(239);
}

void TestCommandLink::unshownValuesWaitForTheEngineersChoice()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, reported);
    QFETCH(QString, notAChoice);
    QFETCH(QString, control);
    QFETCH(QString, choice);
    QFETCH(QByteArray, expected);
    WindowUnderTest w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    ScriptedConverter converter;
    connectAndReply(w, converter, stored);
    const QString message = "Please choose a value for each! The form cannot show: " + reported;
    // The message appears as soon as the reply is shown, before any attempt to write.
    QCOMPARE(w.text("lbSetConfigResponse"), message);

    if (!notAChoice.isEmpty())
        w.child<QRadioButton>(qPrintable(notAChoice))->click();
    // The first attempt has to be refused with the same message, and without a datagram or a
    // timer, since the value is still open.
    w.setConfiguration();
    QCOMPARE(w.text("lbSetConfigResponse"), message);
    QVERIFY(converter.nothingReceived());
    QVERIFY(!w.anyTimerRunning());

    // The type of the control decides how it is operated: arrow keys for a list, a click for a
    // radio button, typing for the text field. There End comes first, because Backspace at the
    // start of the text would delete nothing and so be no edit.
    QWidget *widget = w.child<QWidget>(qPrintable(control));
    if (auto *box = qobject_cast<QComboBox *>(widget))
        chooseItem(box, choice);
    else if (auto *button = qobject_cast<QRadioButton *>(widget))
        button->click();
    else
        for (Qt::Key key : {Qt::Key_End, Qt::Key_Backspace})
            QTest::keyClick(widget, key);
    w.setConfiguration();
    QCOMPARE(w.text("lbSetConfigResponse"), QString());
    QCOMPARE(converter.nextRequest().toHex(), expected.toHex());
}

// The slave ID 200 is c8 on the wire in every locale. In "1,0" the comma is not accepted while the
// digits around it are, which leaves 10, or 0a. Native digits are all refused, so the field stays
// empty and the form cannot be sent.
void TestCommandLink::slaveIdDigitsInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("sent"); // empty: the form is refused

    for (const char *locale : {"C", "en_US", "de_DE", "ar_EG", "fa_IR", "bn_BD"}) {
        QTest::addRow("%s, ASCII digits", locale) << locale << "200"
                                                  << "200" << QByteArray::fromHex("c8");
        QTest::addRow("%s, a group separator", locale) << locale << "1,0"
                                                       << "10" << QByteArray::fromHex("0a");
    }
    for (const char *locale : {"ar_EG", "fa_IR", "bn_BD"}) {
        // 200 is below one thousand, so the locale adds no group separator and the text consists
        // of native digits only.
        const QString nativeTwoHundred = QLocale(locale).toString(200);
        QTest::addRow("%s, native digits", locale)
            << locale << nativeTwoHundred << "" << QByteArray();
    }
}

// The program does not pin a locale: the engineer's system decides which
// digits the validator would take.
void TestCommandLink::slaveIdDigitsInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, sent);
    // Has to come before the window is made, because widgets and validators take up the default
    // locale when they are created.
    QLocale::setDefault(QLocale(locale));
    WindowUnderTest w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    ScriptedConverter converter;
    connectAndReply(w, converter, Reply23);

    QLineEdit *slaveId = w.edit("leSlaveId");
    // The reply has filled in 7. Without clearing, the typed digits would be added to it.
    slaveId->clear();
    // Key by key with the character as the keyboard delivers it, native
    // digits too.
    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, slaveId, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(slaveId->text(), shown);
    w.setConfiguration();
    if (sent.isEmpty()) {
        QVERIFY(converter.nothingReceived());
        return;
    }
    const QByteArray request = converter.nextRequest();
    // The slave ID is at 38 in the fixed part, which is 39 behind the kind byte of the request.
    QCOMPARE(request.mid(39, 1).toHex(), sent.toHex());
}

void TestCommandLink::converterAddressIsReadAsDecimalGroups_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reached"); // empty: no address, nothing sent

    QTest::newRow("leading zero is decimal") << "127.0.0.010"
                                             << "127.0.0.10";
    QTest::newRow("zeros in every group") << "127.000.000.001"
                                          << "127.0.0.1";
    QTest::newRow("two groups") << "127.1"
                                << "";
    QTest::newRow("trailing dot after four groups") << "127.0.0.1."
                                                    << "";
    QTest::newRow("unfinished") << "192.168.1."
                                << "";
    QTest::newRow("group above 255") << "999.1.1.1"
                                     << "";
    QTest::newRow("host name") << "localhost"
                               << "";
}

// Connect and the Modbus read take the same address from the field: peers
// listen on two loopback addresses, and only the named one may hear from the
// window. A text that names no address makes no socket at all, so nothing can
// be looked up.
void TestCommandLink::converterAddressIsReadAsDecimalGroups()
{
    QFETCH(QString, typed);
    QFETCH(QString, reached);
    const QStringList peers = {"127.0.0.1", "127.0.0.10"};
    std::vector<std::unique_ptr<ScriptedConverter>> converters;
    std::vector<std::unique_ptr<QTcpServer>> modbusPeers;
    for (const QString &peer : peers) {
        converters.push_back(std::make_unique<ScriptedConverter>(QHostAddress(peer)));
        modbusPeers.push_back(std::make_unique<QTcpServer>());
        // Listening is enough: the system completes a connection on its own, and the test asks for
        // it after the call.
        QVERIFY(modbusPeers.back()->listen(QHostAddress(peer), Peer::ModbusPort));
    }
    WindowUnderTest w;

    w.connectTo(typed);
    // Gives a datagram to the wrong peer time to arrive. The loop below then reads with a wait of
    // 0, so silence is judged for both peers at the same moment.
    QTest::qWait(200);
    for (int i = 0; i < peers.size(); ++i)
        QCOMPARE(converters[i]->nextRequest(0).toHex(),
                 peers[i] == reached ? QByteArray("01") : QByteArray());

    // A socket created as a child of the window announces itself with ChildAdded, sent at once
    // from its constructor. Counting these events reveals a socket even if it never connects.
    // Returning false lets the window handle the event as usual.
    struct SocketsMade : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::ChildAdded;
            return false;
        }
    } socketsMade;
    // The filter is in place only during the call, so children made at other times are not
    // counted.
    w.window.installEventFilter(&socketsMade);
    // Calls the slot by name and directly, as both objects live in this thread. The result is
    // false if no slot of this signature exists, so a rename is noticed here.
    QVERIFY(QMetaObject::invokeMethod(&w.window, "SendRequestInt", Q_ARG(int, 0)));
    w.window.removeEventFilter(&socketsMade);
    // The kernel has accepted any connection already; the servers learn of it now.
    for (int i = 0; i < peers.size(); ++i)
        QCOMPARE(modbusPeers[i]->waitForNewConnection(100), peers[i] == reached);
    // Only the refused texts have a fixed count. With an address, sockets are expected and their
    // number is left open.
    if (reached.isEmpty())
        QCOMPARE(socketsMade.count, 0);
}

// An invalid QVariant means that no setting is stored and the built-in code applies. QVariant("")
// is valid, so an empty code is stored, which is a different case: it must not make an empty
// address field open the service mode.
void TestCommandLink::accessCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("opens");

    QTest::newRow("built-in default") << "314.271.618.141" << QVariant() << true;
    QTest::newRow("empty field is no address") << "" << QVariant() << false;
    QTest::newRow("one digit changed is an address") << "314.271.618.142" << QVariant() << false;
    QTest::newRow("code from the setting")
        << "111.222.333.444" << QVariant("111.222.333.444") << true;
    QTest::newRow("default replaced by the setting")
        << "314.271.618.141" << QVariant("111.222.333.444") << false;
    QTest::newRow("empty setting turns the service mode off") << "" << QVariant("") << false;
}

void TestCommandLink::accessCode()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, setting);
    QFETCH(bool, opens);
    // Written before the window is made, so the setting is in place whenever the window reads it.
    if (setting.isValid())
        QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"))
            .setValue(QStringLiteral("service/accessCode"), setting);
    WindowUnderTest w;
    w.window.show();
    ScriptedConverter converter;

    w.connectTo(typed);
    // Neither the code nor a text that is no address may go out as a request.
    QVERIFY(converter.nothingReceived());
    // An accepted code is wiped from the field, while a refused text stays there for correction.
    QCOMPARE(w.edit("leCurrentLan1Ip")->text(), opens ? QString() : typed);
    for (const char *name :
         {"btnUpdate", "btnUpdate_ConvFactRes", "lbSSHEnable", "rbSSHEnable", "rbSSHDisable"})
        QCOMPARE(w.child<QWidget>(name)->isVisible(), opens);
    // The service mode reveals the button but does not enable it. That takes a reply from a
    // Converter, as versionsShown() checks.
    QVERIFY(!w.child<QWidget>("btnUpdate")->isEnabled());
    QCOMPARE(w.text("lbStatus"), QStringLiteral("Disconnected"));
}

// Return and the keypad's Enter are different key codes in Qt, so both are tried. The address row
// shows that the key leads to an ordinary Connect too, and not just to the access code check.
void TestCommandLink::returnInAddressFieldPressesConnect_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");

    QTest::newRow("access code, Return") << "314.271.618.141" << int(Qt::Key_Return) << true;
    QTest::newRow("access code, keypad Enter") << "314.271.618.141" << int(Qt::Key_Enter) << true;
    QTest::newRow("address, Return") << "127.0.0.1" << int(Qt::Key_Return) << false;
}

// Typed and confirmed without the mouse, as the engineer at a keyboard does.
void TestCommandLink::returnInAddressFieldPressesConnect()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, opens);
    WindowUnderTest w;
    w.window.show();
    ScriptedConverter converter;

    QLineEdit *address = w.edit("leCurrentLan1Ip");
    QTest::keyClicks(address, typed);
    // No button is clicked in this test, so the request or the opened service mode can only come
    // from this key.
    QTest::keyClick(address, Qt::Key(key));
    if (opens)
        QVERIFY(converter.nothingReceived());
    else
        QCOMPARE(converter.nextRequest(), QByteArray::fromHex("01"));
    QCOMPARE(address->text(), opens ? QString() : typed);
    for (const char *name :
         {"btnUpdate", "btnUpdate_ConvFactRes", "lbSSHEnable", "rbSSHEnable", "rbSSHDisable"})
        QCOMPARE(w.child<QWidget>(name)->isVisible(), opens);
}

// Both orders are tried, because a window that kept the higher version or the first reply would
// pass one of the rows.
void TestCommandLink::repliesArrivingTogetherAreHandledInOrder_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("status");

    // A FinishAck is taken only for a Finish that was sent, so two settings
    // replies show the order.
    const QByteArray reply20 = reply("0200", FixedPart, "00");
    QTest::newRow("2.0, then 2.3") << reply20 << Reply23 << "SW version: 2.3";
    QTest::newRow("2.3, then 2.0") << Reply23 << reply20 << "SW version: 2.0";
}

void TestCommandLink::repliesArrivingTogetherAreHandledInOrder()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, status);
    WindowUnderTest w;
    ScriptedConverter converter;
    w.connectTo(QStringLiteral("127.0.0.1"));
    converter.reply(first);
    // Sent without draining in between, so both replies can be waiting when the window reads its
    // socket. One notification may then stand for two datagrams, and the handler has to read until
    // none is left.
    converter.reply(second);
    QVERIFY(w.drained());
    QCOMPARE(w.text("lbStatus"), status);
    QCOMPARE(w.edit("leLan1IP")->text(), QStringLiteral("192.168.1.100"));
}

void TestCommandLink::randomDatagramsLeaveWindowUsable()
{
    WindowUnderTest w;
    ScriptedConverter converter;
    w.connectTo(QStringLiteral("127.0.0.1"));
    // Mostly the kinds the window handles, so the handlers see the noise.
    const quint8 kinds[] = {0, 1, 2, 3, 4, 18, 20, 22, 254, 255, 7, 200};
    // The fixed seed gives the same 3000 datagrams on each run, so a failure can be repeated.
    QRandomGenerator random(20261214);
    for (int batch = 0; batch < 60; ++batch) {
        for (int i = 0; i < 50; ++i) {
            // Lengths run from 0 to 89, which covers the empty datagram and both sides of the 51
            // bytes a settings reply needs.
            QByteArray datagram(random.bounded(0, 90), '\0');
            for (char &byte : datagram)
                byte = char(random.bounded(256));
            if (!datagram.isEmpty())
                datagram[0] = char(kinds[random.bounded(int(std::size(kinds)))]);
            converter.reply(datagram);
        }
        // Draining after every 50 keeps the socket's receive buffer from overflowing, which would
        // silently drop datagrams.
        QVERIFY(w.drained());
    }
    // The first Connect request was never read, and the noise may have caused others. They have to
    // go, because connectAndReply() expects its own Connect request to come next.
    converter.discardReceived();

    // A complete exchange after the noise shows that the window still connects, decodes and fills
    // the form, beyond merely not having crashed.
    connectAndReply(w, converter, Reply23);
    QCOMPARE(w.text("lbStatus"), QStringLiteral("SW version: 2.3"));
    QCOMPARE(w.edit("leLan1IP")->text(), QStringLiteral("192.168.1.100"));
}

// Creates a QApplication, which the widgets need. The two tests without widgets can do with an
// appless main.
QTEST_MAIN(TestCommandLink)
#include "tst_commandlink.moc"
