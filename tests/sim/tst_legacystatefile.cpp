// A state file written by an earlier simulator, in the form's terms, reads as
// the same configuration.
#include "legacystatefile.h"
#include "settingsstore.h"

#include "link/settingsjson.h"

#include <QJsonDocument>
#include <QTest>

class TestLegacyStateFile : public QObject
{
    Q_OBJECT

private slots:
    void earlierStateFileReads();
};

void TestLegacyStateFile::earlierStateFileReads()
{
    // The form's terms differ from the record's in type as well as name: numbers typed into a
    // field are strings, such as "187500" and "12", and choices from a list are indexes.
    const QByteArray earlier = R"({
        "baudRate": "187500", "dataBitsIndex": 2, "interfaceIndex": 2,
        "lan1Gateway": "192.168.1.1", "lan1Ip": "192.168.1.100", "lan1Netmask": "255.255.255.0",
        "lan2Gateway": "192.168.2.1", "lan2Ip": "192.168.2.100", "lan2Netmask": "255.255.255.0",
        "lowByteFirst": false, "lowWordFirst": true, "mode": 4, "parityIndex": 1,
        "refIp1": "192.168.2.11", "refIp2": "192.168.2.12", "sensorB1": true, "sensorB2": false,
        "slaveId": "12", "sshEnabled": true, "stationName": "line-3", "stopBitsIndex": 1,
        "twoSensors": true})";
    // Fields not set below keep their factory values. The file's addresses and its false sensorB2
    // must therefore read as exactly those values for the records to be equal.
    SettingsRecord expected = factoryRecord();
    expected.baudRate = 187500;
    // List index 2 stands for 7 data bits, and stop bits index 1 for 2 further down, whereas
    // interface index 2 stays 2.
    expected.dataBits = 7;
    expected.serialInterface = 2;
    // The two flags become numbers: low word first gives 1, and low byte first, being false, gives
    // 0.
    expected.wordOrder = 1;
    expected.byteOrder = 0;
    expected.mode = 4;
    expected.parity = 1;
    expected.sensorB1 = 1;
    expected.slaveId = 12;
    expected.sshEnable = 1;
    expected.stationName = "line-3";
    expected.stopBits = 2;
    expected.twoSensors = 1;

    QStringList errors;
    const SettingsRecord factory = factoryRecord();
    const auto read =
        settingsFromJsonObject(upgradeLegacyStateFile(QJsonDocument::fromJson(earlier).object()),
                               &factory, &errors);
    // This must come before the record is reached through read, which holds nothing if the
    // upgraded object was rejected.
    QVERIFY2(read, qPrintable(errors.join('\n')));
    QVERIFY(read->record == expected);
}

QTEST_APPLESS_MAIN(TestLegacyStateFile)
#include "tst_legacystatefile.moc"
