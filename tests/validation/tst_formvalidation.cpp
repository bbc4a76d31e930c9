// The pass over the whole form: which fields end red and which stay black,
// starting from a consistent configuration and breaking one rule per row, and
// what a red field says about the rules it breaks.
#include "mainwindow.h"
#include "tests/support/childwidget.h"

#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {
// Compared with the field's style sheet as whole text, so a change of spacing or punctuation in
// the window's style fails the tests as well.
const QString Red = QStringLiteral("QLineEdit {color: red;}");
const QString Black = QStringLiteral("QLineEdit {color: black;}");

// The line edits the pass examines.
const QStringList ExaminedFields = {"leRefIp_1",     "leRefIp_2",
                                    "leLan1IP",      "leLan1Netmask",
                                    "leLan1Gateway", "leLan2IP",
                                    "leLan2Netmask", "leLan2Gateway",
                                    "leSlaveId",     "leProfinetStationName"};

// One sensor at 192.168.10.20 behind LAN2 192.168.10.1/24, LAN1 10.0.0.5/24,
// no gateways, slave ID 1, no station name.
const QStringList ConsistentForm = {
    "leLan1IP=10.0.0.5",       "leLan1Netmask=255.255.255.0", "leLan1Gateway=0.0.0.0",
    "leLan2IP=192.168.10.1",   "leLan2Netmask=255.255.255.0", "leLan2Gateway=0.0.0.0",
    "leRefIp_1=192.168.10.20", "leRefIp_2=0.0.0.0",           "leSlaveId=1",
    "leProfinetStationName="};

// First line of a red field's accessible description; the broken rules follow, one per line.
const QString NotValid = QStringLiteral("Not valid:");
const QString HostRule = QStringLiteral(
    "must be a host address: four numbers from 0 to 255, the first neither 0, 127 nor 224 or "
    "above");
const QString NetmaskRule = QStringLiteral(
    "must be a netmask whose set bits all lie above its clear bits, such as 255.255.255.0");
// The same sentence appears on the LAN2 address, the LAN2 netmask and refractometer 1, because the
// subnet rule marks all three.
const QString SubnetRule1 = QStringLiteral(
    "refractometer 1 must be a host address inside the LAN2 subnet of a valid LAN2 address and "
    "netmask");
} // namespace

// A test slot edits the consistent form through fill and check, triggers the window's own pass
// with runPass, then reads style sheets, descriptions and tool tips back from the line edits. init
// and cleanup run around each data row, so a row starts from a new window and only its own edits
// differ from ConsistentForm.
class TestFormValidation : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first window is built, so the widgets are created under the C locale too.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanup();

    void pass_data();
    void pass();
    void rulesOfARedField_data();
    void rulesOfARedField();
    void cursorsMovedToStart();
    void fixedFieldTurnsBlackAgain();

private:
    QLineEdit *field(const QString &name) const;
    void fill(const QStringList &assignments);
    void check(const QStringList &radioButtons);
    bool runPass();
    void verifyRulesShownOnlyOn(const QStringList &red) const;

    // Set by init and released by cleanup; field, fill, check and runPass dereference it and work
    // only between the two.
    std::unique_ptr<MainWindow> window;
    // The form's own tool tips, before any pass.
    QMap<QString, QString> formToolTips;
};

void TestFormValidation::init()
{
    // The order matters: the tool tips are read while no pass has changed them, and only then is
    // the form filled.
    window = std::make_unique<MainWindow>();
    for (const QString &name : ExaminedFields)
        formToolTips[name] = field(name)->toolTip();
    fill(ConsistentForm);
    // Edits alone do not choose a sensor count. One sensor is the starting choice, and rows that
    // need two replace it through their checked list.
    check({"rbOneSensor"});
}

// Destroying the window drops its colours, tool tips and radio choices, so nothing reaches the
// next row.
void TestFormValidation::cleanup() { window.reset(); }

// The line edit belongs to the window, so the pointer must not be kept past cleanup.
QLineEdit *TestFormValidation::field(const QString &name) const
{
    return childOrFail<QLineEdit>(*window, name);
}

// Each assignment is "objectName=text".
void TestFormValidation::fill(const QStringList &assignments)
{
    for (const QString &assignment : assignments) {
        // Splits at the first "=", so the text may contain further ones. "leProfinetStationName="
        // gives an empty text, which clears the field.
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        // setText stores text that a validator would refuse from the keyboard, which is how
        // unfinished addresses such as "10.1" get into the form.
        field(assignment.left(equals))->setText(assignment.mid(equals + 1));
    }
}

void TestFormValidation::check(const QStringList &radioButtons)
{
    for (const QString &name : radioButtons) {
        // Checking a radio button unchecks the others in its group, so "rbTwoSensors" takes the
        // place of the "rbOneSensor" set in init.
        childOrFail<QRadioButton>(*window, name)->setChecked(true);
    }
}

bool TestFormValidation::runPass()
{
    bool result = false;
    // Calls the pass by name through the meta-object system, so it need not be public. The
    // compiler does not check the name: renaming the method still builds and shows up only when
    // the test runs.
    const bool invoked = QMetaObject::invokeMethod(window.get(), "validateLineEditFields",
                                                   Q_RETURN_ARG(bool, result));
    // Without this stop, a failed call would leave result at false and look like a form with red
    // fields, letting rows that expect faults pass their verdict check.
    if (!invoked)
        qFatal("validateLineEditFields cannot be invoked");
    return result;
}

// A red field's description is the heading and one broken rule per line; its
// tool tip puts the same rules before the form's own tip, which it keeps
// whole. A black field has no description and the form's tool tip.
void TestFormValidation::verifyRulesShownOnlyOn(const QStringList &red) const
{
    for (const QString &name : ExaminedFields) {
        const QLineEdit *edit = field(name);
        const QString formToolTip = formToolTips.value(name);
        // The black case is checked as strictly as the red one: a leftover description or a
        // changed tool tip on a field outside the list is a failure.
        if (!red.contains(name)) {
            QVERIFY2(edit->accessibleDescription().isEmpty(), qPrintable(name));
            QCOMPARE(edit->toolTip(), formToolTip);
            continue;
        }
        const QStringList lines = edit->accessibleDescription().split(QLatin1Char('\n'));
        // More than one line is needed because the heading alone would mark a field as wrong
        // without saying why.
        QVERIFY2(lines.size() > 1 && lines.first() == NotValid, qPrintable(name));
        const QString toolTip = edit->toolTip();
        // 6 is the length of "<body>", so body points just behind the tag. The form's tip is cut
        // there: the first part must still open the tool tip and the second must still close it,
        // with the rules in between. This relies on the form's tips being rich text with a plain
        // "<body>" tag.
        const qsizetype body = formToolTip.indexOf(QStringLiteral("<body>")) + 6;
        QVERIFY2(toolTip.startsWith(formToolTip.left(body)), qPrintable(name));
        QVERIFY2(toolTip.endsWith(formToolTip.mid(body)), qPrintable(name));
        // The tool tip is HTML, so each line is escaped before the search; the description above
        // holds the same line as plain text.
        for (const QString &line : lines)
            QVERIFY2(toolTip.contains(line.toHtmlEscaped()), qPrintable(name + ": " + line));
    }
}

// Columns are the texts to set, the radio buttons to check and the fields expected red. Unlike the
// list of faults from the plain pass, red is used as a set: order and repeats carry no meaning,
// and fields left out must be black.
void TestFormValidation::pass_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("red");

    QTest::newRow("consistent configuration") << QStringList{} << QStringList{} << QStringList{};

    QTest::newRow("refractometer 1 all zero")
        << QStringList{"leRefIp_1=0.0.0.0"} << QStringList{} << QStringList{"leRefIp_1"};
    // 224 is the lowest first number above the range allowed for hosts.
    QTest::newRow("LAN1 address restricted")
        << QStringList{"leLan1IP=224.0.0.1"} << QStringList{} << QStringList{"leLan1IP"};
    // The trailing dot splits the text into four parts with the last one empty, so counting parts
    // would not be enough to refuse it.
    QTest::newRow("LAN1 address unfinished, four parts")
        << QStringList{"leLan1IP=10.0.0."} << QStringList{} << QStringList{"leLan1IP"};
    QTest::newRow("LAN1 netmask with a hole") << QStringList{"leLan1Netmask=255.0.255.0"}
                                              << QStringList{} << QStringList{"leLan1Netmask"};
    QTest::newRow("LAN1 gateway inside")
        << QStringList{"leLan1Gateway=10.0.0.1"} << QStringList{} << QStringList{};
    QTest::newRow("LAN1 gateway outside")
        << QStringList{"leLan1Gateway=10.0.1.1"} << QStringList{} << QStringList{"leLan1Gateway"};

    // The unused second address has to be finished but not complete: a lone "7" passes, while the
    // empty text and "10.1." in the rows below do not.
    QTest::newRow("one sensor, second address 7")
        << QStringList{"leRefIp_2=7"} << QStringList{} << QStringList{};
    QTest::newRow("one sensor, second address outside LAN2")
        << QStringList{"leRefIp_2=1.2.3.4"} << QStringList{} << QStringList{};
    QTest::newRow("one sensor, second address empty")
        << QStringList{"leRefIp_2="} << QStringList{} << QStringList{"leRefIp_2"};
    QTest::newRow("one sensor, second address unfinished")
        << QStringList{"leRefIp_2=10.1."} << QStringList{} << QStringList{"leRefIp_2"};

    // Even the empty gateway needs a four-part address.
    QTest::newRow("LAN2 address unfinished")
        << QStringList{"leLan2IP=10.1"} << QStringList{}
        << QStringList{"leLan2IP", "leLan2Netmask", "leLan2Gateway", "leRefIp_1"};
    QTest::newRow("LAN2 netmask invalid")
        << QStringList{"leLan2Netmask=255.255.0.255"} << QStringList{}
        << QStringList{"leLan2IP", "leLan2Netmask", "leRefIp_1"};
    QTest::newRow("LAN2 netmask invalid, two sensors")
        << QStringList{"leLan2Netmask=255.255.0.255", "leRefIp_2=192.168.10.21"}
        << QStringList{"rbTwoSensors"}
        << QStringList{"leLan2IP", "leLan2Netmask", "leRefIp_1", "leRefIp_2"};
    QTest::newRow("LAN2 gateway outside") << QStringList{"leLan2Gateway=192.168.11.1"}
                                          << QStringList{} << QStringList{"leLan2Gateway"};
    // Each gateway is judged with its own LAN's netmask.
    QTest::newRow("LAN2 gateway inside a /16 LAN2, LAN1 /24")
        << QStringList{"leLan2Netmask=255.255.0.0", "leLan2Gateway=192.168.11.1"} << QStringList{}
        << QStringList{};
    QTest::newRow("LAN2 gateway outside a /24 LAN2, LAN1 /16")
        << QStringList{"leLan1Netmask=255.255.0.0", "leLan2Gateway=192.168.11.1"} << QStringList{}
        << QStringList{"leLan2Gateway"};

    QTest::newRow("slave ID 0") << QStringList{"leSlaveId=0"} << QStringList{}
                                << QStringList{"leSlaveId"};
    QTest::newRow("slave ID empty")
        << QStringList{"leSlaveId="} << QStringList{} << QStringList{"leSlaveId"};
    // 255 is the highest slave ID outside PROFIBUS; the next rows show the limit dropping to 125
    // in that mode.
    QTest::newRow("slave ID 255 outside PROFIBUS")
        << QStringList{"leSlaveId=255"} << QStringList{"rbModbusRtu"} << QStringList{};
    QTest::newRow("PROFIBUS address 125")
        << QStringList{"leSlaveId=125"} << QStringList{"rbProfibus"} << QStringList{};
    QTest::newRow("PROFIBUS address 126")
        << QStringList{"leSlaveId=126"} << QStringList{"rbProfibus"} << QStringList{"leSlaveId"};
    QTest::newRow("PROFIBUS address 0")
        << QStringList{"leSlaveId=0"} << QStringList{"rbProfibus"} << QStringList{"leSlaveId"};

    QTest::newRow("station name finished")
        << QStringList{"leProfinetStationName=refractometer-1"} << QStringList{} << QStringList{};
    // The station-name validator tolerates a trailing dot or hyphen while the cursor is behind it,
    // so that typing can go on. The pass judges the name as finished and does not.
    QTest::newRow("station name ends in a dot")
        << QStringList{"leProfinetStationName=refractometer-1."} << QStringList{}
        << QStringList{"leProfinetStationName"};
    QTest::newRow("station name ends in a hyphen")
        << QStringList{"leProfinetStationName=refractometer-"} << QStringList{}
        << QStringList{"leProfinetStationName"};

    // Equal to leRefIp_1 in ConsistentForm, so one edit is enough to make the two addresses
    // collide.
    const QStringList sameAddresses = {"leRefIp_2=192.168.10.20"};
    QTest::newRow("shared address, neither is sensor B")
        << sameAddresses << QStringList{"rbTwoSensors"} << QStringList{"leRefIp_1", "leRefIp_2"};
    // Two sensors B are as wrong as none: the exception needs exactly one.
    QTest::newRow("shared address, both are sensor B")
        << sameAddresses << QStringList{"rbTwoSensors", "rbSensorBYes_1", "rbSensorBYes_2"}
        << QStringList{"leRefIp_1", "leRefIp_2"};
    QTest::newRow("shared address with leading zeros, neither is sensor B")
        << QStringList{"leRefIp_2=192.168.010.020"} << QStringList{"rbTwoSensors"}
        << QStringList{"leRefIp_1", "leRefIp_2"};
    QTest::newRow("shared address, first is sensor B")
        << sameAddresses << QStringList{"rbTwoSensors", "rbSensorBYes_1"} << QStringList{};
    QTest::newRow("shared address, second is sensor B")
        << sameAddresses << QStringList{"rbTwoSensors", "rbSensorBYes_2"} << QStringList{};

    QTest::newRow("LAN1 and LAN2 share three octets")
        << QStringList{"leLan1IP=192.168.1.10", "leLan2IP=192.168.1.20", "leRefIp_1=192.168.1.30"}
        << QStringList{} << QStringList{"leLan1IP", "leLan2IP"};
    QTest::newRow("LAN1 and LAN2 differ in third octet, wide masks")
        << QStringList{"leLan1IP=10.0.0.1", "leLan1Netmask=255.0.0.0", "leLan2IP=10.0.1.1",
                       "leLan2Netmask=255.0.0.0", "leRefIp_1=10.0.1.20"}
        << QStringList{} << QStringList{};

    QTest::newRow("refractometer 1 outside LAN2")
        << QStringList{"leRefIp_1=192.168.11.20"} << QStringList{}
        << QStringList{"leLan2IP", "leLan2Netmask", "leRefIp_1"};
    QTest::newRow("refractometer 2 outside LAN2")
        << QStringList{"leRefIp_2=192.168.11.21"} << QStringList{"rbTwoSensors"}
        << QStringList{"leLan2IP", "leLan2Netmask", "leRefIp_2"};
    QTest::newRow("refractometer 2 restricted")
        << QStringList{"leRefIp_2=127.0.0.1"} << QStringList{"rbTwoSensors"}
        << QStringList{"leLan2IP", "leLan2Netmask", "leRefIp_2"};

    QTest::newRow("several faults at once")
        << QStringList{"leLan1Netmask=0.0.0.255", "leSlaveId=0", "leProfinetStationName=a."}
        << QStringList{} << QStringList{"leLan1Netmask", "leSlaveId", "leProfinetStationName"};
}

void TestFormValidation::pass()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, red);

    // Applied on top of the form init filled, so fields the row does not name keep their
    // consistent values.
    fill(edits);
    check(checked);

    // Twice: a pass on an unchanged form gives the same verdict and colours.
    QCOMPARE(runPass(), red.isEmpty());
    QCOMPARE(runPass(), red.isEmpty());
    for (const QString &name : ExaminedFields)
        QCOMPARE(field(name)->styleSheet(), red.contains(name) ? Red : Black);
    verifyRulesShownOnlyOn(red);
}

// The rules in the words quorvelctl set prints for the same configuration.
void TestFormValidation::rulesOfARedField_data()
{
    // A row looks at one field only and lists its rules in the order they must appear; other
    // fields may be red as well.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rules");

    QTest::newRow("restricted LAN1 address") << QStringList{"leLan1IP=224.0.0.1"} << QStringList{}
                                             << "leLan1IP" << QStringList{HostRule};
    QTest::newRow("LAN1 gateway outside")
        << QStringList{"leLan1Gateway=10.0.1.1"} << QStringList{} << "leLan1Gateway"
        << QStringList{"must be 0.0.0.0 (no gateway) or a host address inside the LAN1 subnet of a "
                       "valid LAN1 address and netmask"};
    // The upper bound in the sentence follows the mode: 125 here, 255 in the next row, where
    // PROFIBUS is not selected.
    QTest::newRow("PROFIBUS address 126")
        << QStringList{"leSlaveId=126"} << QStringList{"rbProfibus"} << "leSlaveId"
        << QStringList{"must be a number from 1 to 125 in PROFIBUS mode"};
    QTest::newRow("slave ID empty") << QStringList{"leSlaveId="} << QStringList{} << "leSlaveId"
                                    << QStringList{"must be a number from 1 to 255"};
    QTest::newRow("station name ends in a hyphen")
        << QStringList{"leProfinetStationName=refractometer-"} << QStringList{}
        << "leProfinetStationName"
        << QStringList{"must be empty or a PROFINET station name: at most 240 characters, "
                       "dot-separated labels of a-z, 0-9 and inner hyphens, not an address and "
                       "not port-NNN"};
    // The sharing rule gives both address fields the same sentence; this row reads it from the
    // second one.
    QTest::newRow("shared address, neither is sensor B")
        << QStringList{"leRefIp_2=192.168.10.20"} << QStringList{"rbTwoSensors"} << "leRefIp_2"
        << QStringList{"two refractometers may share an address only when exactly one of them is "
                       "a sensor B"};
    // The edit changes LAN1, but the rule is read from leLan2IP: the untouched partner in the
    // comparison has to explain itself too.
    QTest::newRow("LAN1 and LAN2 share three octets")
        << QStringList{"leLan1IP=192.168.10.5", "leLan1Netmask=255.255.0.0"} << QStringList{}
        << "leLan2IP"
        << QStringList{"LAN1 and LAN2 must be different networks: their first three numbers may "
                       "not all be equal"};
    // One field, two rules, in the order the pass finds them.
    QTest::newRow("LAN2 netmask invalid")
        << QStringList{"leLan2Netmask=255.255.0.255"} << QStringList{} << "leLan2Netmask"
        << QStringList{NetmaskRule, SubnetRule1};
    QTest::newRow("restricted refractometer 1: own rule and subnet")
        << QStringList{"leRefIp_1=127.0.0.1"} << QStringList{} << "leRefIp_1"
        << QStringList{HostRule, SubnetRule1};
}

void TestFormValidation::rulesOfARedField()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, checked);
    QFETCH(QString, name);
    QFETCH(QStringList, rules);

    fill(edits);
    check(checked);
    // The pass has to run before the description is read, since it writes it. QVERIFY also makes
    // sure that the form was refused.
    QVERIFY(!runPass());
    // Compares the whole description, so an extra rule, a missing one or a different order fails
    // the row.
    QCOMPARE(field(name)->accessibleDescription(), (QStringList{NotValid} + rules).join('\n'));
}

void TestFormValidation::cursorsMovedToStart()
{
    // setText leaves the cursor behind the last character, so a position of 0 afterwards can only
    // come from the pass. With one sensor chosen, leRefIp_2 is unused but its cursor is still
    // expected to move.
    fill({"leSlaveId=12", "leProfinetStationName=abc", "leRefIp_2=1.2.3.4"});
    runPass();
    QCOMPARE(field("leSlaveId")->cursorPosition(), 0);
    QCOMPARE(field("leProfinetStationName")->cursorPosition(), 0);
    QCOMPARE(field("leRefIp_2")->cursorPosition(), 0);
}

// Uses one window for two passes, so red left over from the first would show in the second.
void TestFormValidation::fixedFieldTurnsBlackAgain()
{
    fill({"leRefIp_1=192.168.11.20"});
    QVERIFY(!runPass());
    // A failed check inside the helper returns from the helper only; the test is marked as failed,
    // but this slot carries on with the steps below.
    verifyRulesShownOnlyOn({"leLan2IP", "leLan2Netmask", "leRefIp_1"});
    // Only the refractometer's text is put back, yet the two LAN2 fields have to turn black as
    // well, since the shared rule was all that marked them.
    fill({"leRefIp_1=192.168.10.20"});
    QVERIFY(runPass());
    for (const QString &name : ExaminedFields)
        QCOMPARE(field(name)->styleSheet(), Black);
    verifyRulesShownOnlyOn({});
}

// Widgets need a QApplication, which this macro creates and the appless one does not.
QTEST_MAIN(TestFormValidation)
#include "tst_formvalidation.moc"
