// The validation pass on plain values: which fields break a rule, in the
// order the pass finds them, starting from a consistent configuration and
// breaking one rule per row.
#include "editedformpassinput.h"
#include "validation/formpass.h"

#include "link/settingsjson.h"

#include <QLocale>
#include <QTest>

namespace {
// A fault names its field as the configuration file does, and its rule.
QStringList faultyFields(const FormPassInput &in)
{
    // The keys of a default record's JSON object are the field names the configuration file uses,
    // so this list needs no upkeep here when a setting is added.
    const QStringList fileFields = settingsToJsonObject({}).keys();
    QStringList fields;
    for (const FieldFault &fault : formPassFaults(in)) {
        // Aborts the program instead of failing one row: an empty rule or a name outside the
        // file's keys means the fault itself is malformed, whatever the row expected.
        if (fault.rule.isEmpty() || !fileFields.contains(fault.field))
            qFatal("%s: rule \"%s\"", qPrintable(fault.field), qPrintable(fault.rule));
        // Keeps order and repeats, so a field that breaks two rules appears twice.
        fields << fault.field;
    }
    return fields;
}
} // namespace

// The faults rows run one edited configuration each through formPassFaults, while
// fromSettingsRecord starts from a FormSettings record and goes through formPassInput first. Both
// compare what faultyFields returns.
class TestFormPass : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale before the first row, so parsing that goes through it gives the
    // same result on differently configured machines.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void faults_data();
    void faults();
    void fromSettingsRecord();
};

// An edit is "field=text". A choice switches a flag on, or off with a leading "!". The expected
// faults are an ordered list, so moving a rule within the pass changes these rows.
void TestFormPass::faults_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QStringList>("faults");

    // The sensor counts are two separate flags in the plain input, unlike radio buttons on a form,
    // so choosing two sensors also has to clear the first flag.
    const QStringList two = {"!oneSensor", "twoSensors"};

    QTest::newRow("consistent configuration") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("unfinished address with four parts")
        << QStringList{"lan1Ip=10.0.0."} << QStringList{} << QStringList{"lan1Ip"};
    QTest::newRow("restricted refractometer address")
        << QStringList{"refIp1=127.0.0.1"} << QStringList{}
        << QStringList{"refIp1", "lan2Ip", "lan2Netmask", "refIp1"};
    QTest::newRow("netmask with a hole")
        << QStringList{"lan1Netmask=255.0.255.0"} << QStringList{} << QStringList{"lan1Netmask"};
    QTest::newRow("LAN1 gateway outside")
        << QStringList{"lan1Gateway=10.0.1.1"} << QStringList{} << QStringList{"lan1Gateway"};
    QTest::newRow("unfinished LAN2 address: own rule, gateway, subnet")
        << QStringList{"lan2Ip=10.1"} << QStringList{}
        << QStringList{"lan2Ip", "lan2Gateway", "lan2Ip", "lan2Netmask", "refIp1"};

    QTest::newRow("one sensor: second address only finished")
        << QStringList{"refIp2=7"} << QStringList{} << QStringList{};
    QTest::newRow("one sensor: second address empty")
        << QStringList{"refIp2="} << QStringList{} << QStringList{"refIp2"};
    // With neither count chosen, the lenient treatment of an unused address does not apply: "7",
    // accepted in the one-sensor row, is now a fault.
    QTest::newRow("no sensor count chosen: second address judged as in use")
        << QStringList{"refIp2=7"} << QStringList{"!oneSensor"} << QStringList{"refIp2"};
    QTest::newRow("two sensors: second address outside LAN2")
        << QStringList{"refIp2=192.168.11.21"} << two
        << QStringList{"lan2Ip", "lan2Netmask", "refIp2"};

    QTest::newRow("slave ID with a plus sign")
        << QStringList{"slaveId=+5"} << QStringList{} << QStringList{};
    QTest::newRow("slave ID with leading zeros")
        << QStringList{"slaveId=007"} << QStringList{} << QStringList{};
    QTest::newRow("slave ID 0") << QStringList{"slaveId=0"} << QStringList{}
                                << QStringList{"slaveId"};
    QTest::newRow("slave ID 256") << QStringList{"slaveId=256"} << QStringList{}
                                  << QStringList{"slaveId"};
    // The digits spell 200, which is in range, so the row fails on the characters and not on the
    // value.
    QTest::newRow("slave ID in native digits")
        << QStringList{QString::fromUtf8("slaveId=٢٠٠")} << QStringList{} << QStringList{"slaveId"};
    QTest::newRow("PROFIBUS address 125")
        << QStringList{"slaveId=125"} << QStringList{"profibus"} << QStringList{};
    QTest::newRow("PROFIBUS address 126")
        << QStringList{"slaveId=126"} << QStringList{"profibus"} << QStringList{"slaveId"};

    QTest::newRow("station name ends in a dot") << QStringList{"stationName=refractometer-1."}
                                                << QStringList{} << QStringList{"stationName"};

    QTest::newRow("shared address, neither is sensor B")
        << QStringList{"refIp2=192.168.10.20"} << two << QStringList{"refIp1", "refIp2"};
    QTest::newRow("shared address written with leading zeros")
        << QStringList{"refIp2=192.168.010.020"} << two << QStringList{"refIp1", "refIp2"};
    QTest::newRow("unfinished addresses of equal value are not shared")
        << QStringList{"refIp1=192.168.10.0", "refIp2=192.168.10."} << two << QStringList{"refIp2"};
    QTest::newRow("shared address, one is sensor B")
        << QStringList{"refIp2=192.168.10.20"} << two + QStringList{"sensorB2"} << QStringList{};
    QTest::newRow("shared address with one sensor")
        << QStringList{"refIp2=192.168.10.20"} << QStringList{} << QStringList{};

    QTest::newRow("LAN1 and LAN2 share three octets")
        << QStringList{"lan1Ip=192.168.10.5", "lan1Netmask=255.255.0.0"} << QStringList{}
        << QStringList{"lan1Ip", "lan2Ip"};
    // Seven entries: the netmask's own fault, then the subnet rule once per refractometer, with
    // three names each time.
    QTest::newRow("invalid LAN2 netmask, two sensors")
        << QStringList{"lan2Netmask=255.255.0.255", "refIp2=192.168.10.21"} << two
        << QStringList{"lan2Netmask", "lan2Ip",      "lan2Netmask", "refIp1",
                       "lan2Ip",      "lan2Netmask", "refIp2"};
}

void TestFormPass::faults()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, faults);

    // Compares whole lists, so a missing repeat or a changed order fails the row as well.
    QCOMPARE(faultyFields(edited(edits, choices)), faults);
}

// The record's sensor count and mode decide which rules apply.
void TestFormPass::fromSettingsRecord()
{
    // Mode and sensor settings keep their defaults at first. Slave ID 126 and the shared address
    // pass under those defaults, and become faults only once the mode and sensor count change
    // below.
    FormSettings s;
    s.lan1Ip = "10.0.0.5";
    s.lan1Netmask = "255.255.255.0";
    s.lan1Gateway = "0.0.0.0";
    s.lan2Ip = "192.168.10.1";
    s.lan2Netmask = "255.255.255.0";
    s.lan2Gateway = "0.0.0.0";
    s.refIp1 = "192.168.10.20";
    s.refIp2 = "192.168.10.20";
    s.slaveId = "126";
    QCOMPARE(faultyFields(formPassInput(s)), QStringList{});

    s.mode = FieldBusMode::Profibus;
    s.twoSensors = true;
    QCOMPARE(faultyFields(formPassInput(s)), (QStringList{"slaveId", "refIp1", "refIp2"}));
    // Exactly one sensor B makes the shared address legal, so only the PROFIBUS limit of 125 is
    // still broken.
    s.sensorB1 = true;
    QCOMPARE(faultyFields(formPassInput(s)), QStringList{"slaveId"});
}

// The pass works on plain values, so the test runs without an application object.
QTEST_APPLESS_MAIN(TestFormPass)
#include "tst_formpass.moc"
