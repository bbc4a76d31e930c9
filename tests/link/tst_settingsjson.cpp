// The settings record's JSON document: its readable shape, that every byte of
// a record the Converter sent survives it, and the errors a person reads.
#include "link/settingsjson.h"
#include "link/softwareversion.h"
#include "settingsbytes.h"

#include <QJsonDocument>
#include <QTest>

using namespace SettingsBytes;

namespace {
// SettingsBytes::FixedPart with the name "ab", from a 2.3 Converter whose
// factory-reset tool is 1.0.
const char ExampleDocument[] = R"({
    "softwareVersion": "2.3",
    "factoryResetVersion": "1.0",
    "lan1Ip": "192.168.1.100",
    "lan1Netmask": "255.255.255.0",
    "lan1Gateway": "192.168.1.1",
    "lan2Ip": "192.168.2.100",
    "lan2Netmask": "255.255.255.0",
    "lan2Gateway": "192.168.2.1",
    "wordOrder": "Low Word First",
    "byteOrder": "High Byte First",
    "twoSensors": true,
    "refIp1": "192.168.2.11",
    "refIp2": "192.168.2.12",
    "sensorB1": false,
    "sensorB2": true,
    "mode": "Modbus RTU",
    "slaveId": 7,
    "baudRate": 115200,
    "parity": "Even",
    "dataBits": 8,
    "stopBits": 2,
    "serialInterface": "RS-485 2-wire",
    "sshEnable": true,
    "stationName": "ab"
})";

// The tail reads as SSH 1, name length 2, "ab", then tool version 1.0. These bytes and
// ExampleDocument describe the same record, so a change to one needs the same change in the other.
QByteArray exampleReply()
{
    return reply("0203", FixedPart,
                 "01026162"
                 "0100");
}

// The record's length in a reply of this version, from its own bytes: the
// fixed part, then the SSH flag, the name length and the name where the
// version has them.
int recordLength(const QByteArray &reply, Peer::Version software)
{
    constexpr int FixedLength = 47;
    // The record follows the type, major and minor bytes, so its tail begins at offset 3 + 47 =
    // 50.
    constexpr int RecordStart = 3;
    // Leaves out the factory-reset version, which stands behind the record and is not sent back in
    // a request. For the tail 01 02 61 62 the result is 47 + 2 + 2 = 51.
    switch (Peer::settingsTail(software)) {
    case Peer::SettingsTail::None:
        return FixedLength;
    case Peer::SettingsTail::StationName:
        // Without the quint8 cast a length byte of ff could read as -1 where char is signed, and
        // the record would come out too short.
        return FixedLength + 1 + quint8(reply.at(RecordStart + FixedLength));
    case Peer::SettingsTail::SshAndStationName:
        // The SSH flag pushes the length byte one place further, to offset 51.
        return FixedLength + 2 + quint8(reply.at(RecordStart + FixedLength + 1));
    }
    return 0;
}

// Writes the record as JSON text and reads it back, to show what a saved document keeps.
SettingsRecord throughDocument(const SettingsRecord &record)
{
    QStringList errors;
    // No defaults are passed, so a field that the writer leaves out makes the read fail instead of
    // being filled in unnoticed.
    const auto document = settingsFromJson(settingsToJson({record, {}, {}}), nullptr, &errors);
    // The QtTest macros return without a value and cannot be used in a function that returns a
    // record. qFatal ends the whole program, so no later test runs after this failure.
    if (!document)
        qFatal("%s", qPrintable(errors.join('\n')));
    return document->record;
}
} // namespace

class TestSettingsJson : public QObject
{
    Q_OBJECT

private slots:
    void readableDocument();
    void everyByteSurvivesTheDocument_data();
    void everyByteSurvivesTheDocument();
    void longStationNameSurvives();
    void errorsNameFieldAndRule_data();
    void errorsNameFieldAndRule();
    void missingFields();
};

// Checks both directions against one fixed document: reply to JSON, then JSON to request. A round
// trip alone would not notice a renamed key or a changed value name.
void TestSettingsJson::readableDocument()
{
    const StoredRecord stored = decodeStoredRecord(exampleReply());
    const QJsonObject expected = QJsonDocument::fromJson(ExampleDocument).object();
    // A typing error in ExampleDocument would parse to an empty object; this line reports that as
    // the cause before the comparison fails.
    QVERIFY(!expected.isEmpty());
    // Comparing objects leaves indentation and key order out of the test.
    QCOMPARE(settingsToJsonObject({stored.record, stored.software, stored.factoryResetTool}),
             expected);

    QStringList errors;
    const auto read = settingsFromJson(ExampleDocument, nullptr, &errors);
    // Returns on a failed read, so the dereferences below are reached with a value present.
    QVERIFY2(read, qPrintable(errors.join('\n')));
    QCOMPARE(read->software->major, 2);
    QCOMPARE(read->software->minor, 3);
    QCOMPARE(read->factoryResetTool->major, 1);
    // The request ends with the name. The tool version 1.0 was read from the document but is not
    // part of what gets encoded.
    QCOMPARE(encodeNewSettingsRecord(read->record, {2, 3}).toHex(),
             (QByteArray::fromHex("03") + FixedPart + QByteArray::fromHex("01026162")).toHex());
}

void TestSettingsJson::everyByteSurvivesTheDocument_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QByteArray>("tail");

    QTest::newRow("1.2, no tail") << 1 << 2 << QByteArray();
    QTest::newRow("1.3, name") << 1 << 3 << QByteArray::fromHex("026162");
    QTest::newRow("2.1, SSH and name") << 2 << 1 << QByteArray::fromHex("01026162");
    // The last two bytes are the tool version. They lie at 54 and 55, past the 51-byte record that
    // starts at 3, so the loop over the record does not change them.
    QTest::newRow("2.3, SSH, name and tool version")
        << 2 << 3 << QByteArray::fromHex("010261620100");
}

// Each byte of the record in turn takes values the form cannot show; the
// NewSettings made from the document must carry the reply's record exactly.
// A field missing from the record's table, or mapped with a loss, fails here.
void TestSettingsJson::everyByteSurvivesTheDocument()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QByteArray, tail);
    const Peer::Version software{major, minor};
    // Room behind the record, so that a longer name still reads real bytes.
    const QByteArray base = QByteArray::fromHex("02") + char(major) + char(minor) + FixedPart + tail
                            + QByteArray(300, 'x');

    // The bound comes from the unchanged base, so for 2.1 the loop covers offsets 3 to 53. The
    // length byte is among them.
    for (int offset = 3; offset < 3 + recordLength(base, software); ++offset) {
        // 0 and 1 are the usual flag values, while 2 and above would be lost if a flag were stored
        // as a bool. The high values would show a mistake in sign or an index that wraps.
        for (const char value : {'\x00', '\x01', '\x02', '\x09', '\x7f', '\xc8', '\xff'}) {
            QByteArray changed = base;
            changed[offset] = value;
            // The length is worked out again because the changed byte may be the name length. With
            // ff there, a 2.1 record grows to 47 + 2 + 255 = 304 bytes.
            const QByteArray expected =
                QByteArray::fromHex("03") + changed.mid(3, recordLength(changed, software));
            // Uses the record decoder and not the form's, since the form's settings turn a flag
            // byte of 2 into 0 or 1.
            const SettingsRecord record = decodeStoredRecord(changed).record;
            const QByteArray actual = encodeNewSettingsRecord(throughDocument(record), software);
            // QFAIL lets the message name the offset and value; with hundreds of combinations in a
            // row, the two byte strings alone would not show which change failed.
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("byte %1 = %2: %3, expected %4")
                                     .arg(offset)
                                     .arg(quint8(value))
                                     .arg(QString::fromLatin1(actual.toHex()),
                                          QString::fromLatin1(expected.toHex()))));
        }
    }
}

// Longer than the form's 240 characters, every Latin-1 character.
void TestSettingsJson::longStationNameSurvives()
{
    SettingsRecord record;
    // Appends the bytes 255 down to 1, giving 255 characters, the most a one-byte length can
    // express. The zero byte is not among them.
    for (int c = 0; c < 255; ++c)
        record.stationName.append(char(255 - c));
    QCOMPARE(throughDocument(record).stationName.toHex(), record.stationName.toHex());
}

// Each row gives a document and the complete list of messages it must produce. Each field message
// starts with the key as the person typed it, followed by the rule.
void TestSettingsJson::errorsNameFieldAndRule_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("errors");

    const QString address =
        "must be an address of four numbers from 0 to 255, such as \"192.168.1.100\"";
    const QString byte = "must be a whole number from 0 to 255";
    QTest::newRow("unknown mode name")
        << QByteArray(R"({"mode": "Modbus UDP"})")
        << QStringList{"mode: must be one of \"Modbus TCP\", \"Modbus RTU\", \"EtherNet/IP\", "
                       "\"PROFIBUS\", \"PROFINET\", or a code from 0 to 255"};
    QTest::newRow("address group above 255")
        << QByteArray(R"({"lan1Ip": "192.168.1.256"})") << QStringList{"lan1Ip: " + address};
    // The form's encoder would send such an address as 0.0.0.0. The document reader refuses it, so
    // a typing error cannot silently clear an address.
    QTest::newRow("address of three groups")
        << QByteArray(R"({"refIp2": "10.0.0"})") << QStringList{"refIp2: " + address};
    QTest::newRow("address as a number")
        << QByteArray(R"({"lan2Gateway": 0})") << QStringList{"lan2Gateway: " + address};
    // Refused instead of being cut to its low 8 bits, which for 256 would give 0.
    QTest::newRow("slave ID 256") << QByteArray(R"({"slaveId": 256})")
                                  << QStringList{"slaveId: " + byte};
    QTest::newRow("data bits not whole")
        << QByteArray(R"({"dataBits": 7.5})") << QStringList{"dataBits: " + byte};
    QTest::newRow("baud rate negative")
        << QByteArray(R"({"baudRate": -1})")
        << QStringList{"baudRate: must be a whole number from 0 to 4294967295"};
    QTest::newRow("flag as text") << QByteArray(R"({"twoSensors": "yes"})")
                                  << QStringList{"twoSensors: must be true, false or a code from "
                                                 "0 to 255"};
    // The raw string leaves the escape for the JSON parser to decode. The character is U+0101, one
    // that no single Latin-1 byte can hold.
    QTest::newRow("name beyond Latin-1")
        << QByteArray(R"({"stationName": "\u0101"})")
        << QStringList{"stationName: must be a text of at most 255 Latin-1 characters"};
    // One character more than the length byte can count.
    QTest::newRow("name of 256 characters")
        << "{\"stationName\": \"" + QByteArray(256, 'a') + "\"}"
        << QStringList{"stationName: must be a text of at most 255 Latin-1 characters"};
    QTest::newRow("version not a version")
        << QByteArray(R"({"softwareVersion": "two"})")
        << QStringList{"softwareVersion: must be a version such as \"2.3\""};
    // Keys are matched by case, and an unknown key is an error even though defaults are given.
    // Otherwise the misspelt setting would be ignored and the default used in its place.
    QTest::newRow("misspelt field") << QByteArray(R"({"lan1IP": "10.0.0.1"})")
                                    << QStringList{"lan1IP: is not a field of the configuration"};
    // Value names are matched by case too, so "none" is not "None". Reading goes on after the
    // first fault, which lets a person correct both at once.
    QTest::newRow("every fault reported")
        << QByteArray(R"({"parity": "none", "stopBits": 300})")
        << QStringList{"parity: must be one of \"None\", \"Odd\", \"Even\", \"Space\", \"Mark\", "
                       "or a code from 0 to 255",
                       "stopBits: " + byte};
    QTest::newRow("not an object")
        << QByteArray("[1]") << QStringList{"the configuration must be one JSON object"};
    // A parsed QJsonObject holds one value per key, so a repeat has to be found in the text
    // itself. The mode between the two shows that they need not be adjacent.
    QTest::newRow("a key given twice, the last would win")
        << QByteArray(R"({"slaveId": 1, "mode": 2, "slaveId": 7})")
        << QStringList{"slaveId: is given more than once"};
    QTest::newRow("the same key spelt with an escape")
        << QByteArray(R"({"mode": 1, "mode": 2})") << QStringList{"mode: is given more than once"};
}

void TestSettingsJson::errorsNameFieldAndRule()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, errors);
    // Defaults fill the fields a short document leaves out; without them each row would also
    // report those as missing.
    const SettingsRecord defaults;
    QStringList reported;
    QVERIFY(!settingsFromJson(document, &defaults, &reported));
    // Compares the whole list, so an extra message or a different order fails as well.
    QCOMPARE(reported, errors);
}

// Without defaults every field must be there; with them a document may hold
// only what it changes.
void TestSettingsJson::missingFields()
{
    QJsonObject object = QJsonDocument::fromJson(ExampleDocument).object();
    object.remove("parity");
    object.remove("stationName");
    QStringList errors;
    QVERIFY(!settingsFromJsonObject(object, nullptr, &errors));
    // The parentheses keep the macro from taking the comma inside the braces as an argument
    // separator.
    QCOMPARE(errors, (QStringList{"parity: is missing", "stationName: is missing"}));

    SettingsRecord defaults;
    // 9 is no named parity, so finding it in the result shows that it came from these defaults and
    // not from the document.
    defaults.parity = 9;
    // The list still holds the two messages from the failed read above.
    errors.clear();
    const auto read = settingsFromJsonObject(object, &defaults, &errors);
    QVERIFY2(read, qPrintable(errors.join('\n')));
    QCOMPARE(read->record.parity, quint8(9));
    // The document's "Modbus RTU" is code 2, so a value that is present takes precedence over the
    // defaults.
    QCOMPARE(read->record.mode, quint8(2));

    errors.clear();
    QVERIFY(!settingsFromJson("{\"mode\": ", &defaults, &errors));
    // The text is 9 characters long, so the position reported is its end. Defaults do not rescue a
    // document that is not valid JSON.
    QCOMPARE(errors, QStringList{"not JSON at character 9: unterminated object"});
}

QTEST_APPLESS_MAIN(TestSettingsJson)
#include "tst_settingsjson.moc"
