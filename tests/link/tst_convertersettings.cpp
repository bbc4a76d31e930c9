// The settings record: StoredSettings decoding and NewSettings encoding for
// every software-version layout, as byte tables.
#include "link/convertersettings.h"
#include "settingsbytes.h"

#include <QTest>

// Checks how the form's settings are read from a stored-settings reply and written into a
// new-settings request, and which request lengths the record decoder accepts. Each test pairs a
// _data slot, which fills a table, with a slot that runs once per row and makes the comparison.
// Both messages carry the same 47-byte fixed part, behind three bytes in the reply (type, major,
// minor) and behind one in the request, so a field's request offset is its reply offset less 2.
// The software version then decides which tail follows. Rows share no state: each one copies a
// base message and base settings and changes the copy. Declaring the metatype lets a test table
// hold FormSettings in a column.
Q_DECLARE_METATYPE(FormSettings)

using namespace SettingsBytes;

namespace {

// The values of SettingsBytes::FixedPart.
FormSettings fixedPartSettings()
{
    // sshEnabled and stationName keep their defaults, false and empty, because they belong to the
    // tail. Tests that need them set them on a copy.
    FormSettings s;
    s.lan1Ip = "192.168.1.100";
    s.lan1Netmask = "255.255.255.0";
    s.lan1Gateway = "192.168.1.1";
    s.lan2Ip = "192.168.2.100";
    s.lan2Netmask = "255.255.255.0";
    s.lan2Gateway = "192.168.2.1";
    s.lowWordFirst = true;
    s.lowByteFirst = false;
    s.twoSensors = true;
    s.refIp1 = "192.168.2.11";
    s.refIp2 = "192.168.2.12";
    s.sensorB1 = false;
    s.sensorB2 = true;
    s.mode = FieldBusMode::ModbusRtu;
    s.slaveId = "7";
    s.baudRate = "115200";
    // The three indexes below are box positions, not the bytes sent. Data bits index 3 stands for
    // byte 8 and stop bits index 1 for byte 2, while parity uses the same number in both places.
    s.parityIndex = 2;
    s.dataBitsIndex = 3;
    s.stopBitsIndex = 1;
    s.interfaceIndex = 1;
    return s;
}

// Compares field by field so that a failure names the field. QCOMPARE returns from this helper
// alone, not from the test that called it, so a caller should have nothing after the call that
// relies on a match. A new member of FormSettings goes unchecked until it gets a line here.
void compareSettings(const FormSettings &actual, const FormSettings &expected)
{
    QCOMPARE(actual.lan1Ip, expected.lan1Ip);
    QCOMPARE(actual.lan1Netmask, expected.lan1Netmask);
    QCOMPARE(actual.lan1Gateway, expected.lan1Gateway);
    QCOMPARE(actual.lan2Ip, expected.lan2Ip);
    QCOMPARE(actual.lan2Netmask, expected.lan2Netmask);
    QCOMPARE(actual.lan2Gateway, expected.lan2Gateway);
    QCOMPARE(actual.lowWordFirst, expected.lowWordFirst);
    QCOMPARE(actual.lowByteFirst, expected.lowByteFirst);
    QCOMPARE(actual.twoSensors, expected.twoSensors);
    QCOMPARE(actual.refIp1, expected.refIp1);
    QCOMPARE(actual.refIp2, expected.refIp2);
    QCOMPARE(actual.sensorB1, expected.sensorB1);
    QCOMPARE(actual.sensorB2, expected.sensorB2);
    QCOMPARE(actual.mode, expected.mode);
    QCOMPARE(actual.slaveId, expected.slaveId);
    QCOMPARE(actual.baudRate, expected.baudRate);
    QCOMPARE(actual.parityIndex, expected.parityIndex);
    QCOMPARE(actual.dataBitsIndex, expected.dataBitsIndex);
    QCOMPARE(actual.stopBitsIndex, expected.stopBitsIndex);
    QCOMPARE(actual.interfaceIndex, expected.interfaceIndex);
    QCOMPARE(actual.sshEnabled, expected.sshEnabled);
    QCOMPARE(actual.stationName, expected.stationName);
}

} // namespace

// Qt Test runs the private slots in the order declared and finds a table by name: X_data fills the
// rows before X runs. Renaming one slot of a pair without the other leaves the test with no data
// to fetch.
class TestConverterSettings : public QObject
{
    Q_OBJECT

private slots:
    void decodesFixedPart_data();
    void decodesFixedPart();
    void decodesTailByVersion_data();
    void decodesTailByVersion();
    void encodesRequest_data();
    void encodesRequest();
    void roundTripMovesFieldsTwoBytesEarlier_data();
    void roundTripMovesFieldsTwoBytesEarlier();
    void simulatorAcceptsOnlyTheLengthOfItsLayout_data();
    void simulatorAcceptsOnlyTheLengthOfItsLayout();
};

// Offsets here count from the start of the reply, so lan1Ip is at 3 and the last fixed byte, the
// interface, is at 49.
void TestConverterSettings::decodesFixedPart_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<FormSettings>("expected");

    // Version 2.0 has no tail, so the fixed part is tested alone and the SSH flag and name must
    // stay at their defaults.
    const QByteArray base = reply("0200", FixedPart, "");
    const FormSettings settings = fixedPartSettings();
    QTest::newRow("every field at its offset") << base << settings;

    // Writes the hex bytes at the offset and makes the matching change to a copy of the settings.
    // As the whole record is compared, a field read from the wrong place fails, and so does a
    // patch that disturbs a neighbour.
    auto row = [&](const char *name, int offset, const char *hex, auto change) {
        FormSettings expected = settings;
        change(expected);
        QTest::newRow(name) << patched(base, offset, hex) << expected;
    };
    row("address bytes 192 168 0 10", 3, "c0a8000a",
        [](FormSettings &s) { s.lan1Ip = "192.168.0.10"; });
    row("refractometer 2 at 0.0.0.0", 34, "00000000",
        [](FormSettings &s) { s.refIp2 = "0.0.0.0"; });
    // The rate is four bytes, lowest first: 0x80 + 0x25 * 256 = 128 + 9472 = 9600.
    row("baud 0x80 0x25 0x00 0x00 is 9600", 42, "80250000",
        [](FormSettings &s) { s.baudRate = "9600"; });
    row("baud 187500", 42, "6cdc0200", [](FormSettings &s) { s.baudRate = "187500"; });
    // A signed 32-bit read would give -1 here, so the value must be handled as unsigned up to
    // 4294967295.
    row("baud uses all 32 bits", 42, "ffffffff",
        [](FormSettings &s) { s.baudRate = "4294967295"; });
    // Byte 1 sets this flag and byte 2 does not, so the decoder must not treat just any nonzero
    // byte as true. The SSH byte in the tail follows a different rule.
    row("word order 2 is not low word first", 27, "02",
        [](FormSettings &s) { s.lowWordFirst = false; });
    row("sensor B byte 2 is no", 39, "02", [](FormSettings &s) { s.sensorB2 = false; });
    // The cast makes an enum value without a named mode; decoding does no range check, so code
    // that switches on mode can meet such values.
    row("mode 9 is carried as it is", 40, "09", [](FormSettings &s) { s.mode = FieldBusMode(9); });
    row("slave id 255", 41, "ff", [](FormSettings &s) { s.slaveId = "255"; });
    row("parity 4 is Mark", 46, "04", [](FormSettings &s) { s.parityIndex = 4; });
    // The index is the byte less 5, kept in 8 bits: 8 gives 3, and 4 gives -1, which becomes 255.
    row("data bits 4 wraps on 8 bits to index 255", 47, "04",
        [](FormSettings &s) { s.dataBitsIndex = 255; });
    // The index is the byte less 1, so 2 gives 1 and 0 wraps to 255.
    row("stop bits 0 wraps on 8 bits to index 255", 48, "00",
        [](FormSettings &s) { s.stopBitsIndex = 255; });
    row("interface 200 names no item", 49, "c8", [](FormSettings &s) { s.interfaceIndex = 200; });
}

void TestConverterSettings::decodesFixedPart()
{
    QFETCH(QByteArray, datagram);
    QFETCH(FormSettings, expected);
    compareSettings(decodeStoredSettings(datagram).settings, expected);
}

// The tail starts at reply offset 50. For 1.3 it is a length byte and the name; for 2.1 to 2.4 an
// SSH byte comes first. From 2.3 on, within those versions, the two factory-reset bytes follow the
// name. An expected -1, -1 means that the layout has no such version.
void TestConverterSettings::decodesTailByVersion_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("sshEnabled");
    QTest::addColumn<QString>("stationName");
    QTest::addColumn<int>("factoryResetMajor");
    QTest::addColumn<int>("factoryResetMinor");

    QTest::newRow("1.3 name ab") << reply("0103", FixedPart, "026162") << 1 << 3 << false << "ab"
                                 << -1 << -1;
    // Three header bytes, 47 fixed bytes and the length byte make 51, the shortest complete 1.3
    // reply.
    QTest::newRow("1.3 51-byte reply with length 0 has an empty name")
        << reply("0103", FixedPart, "00") << 1 << 3 << false << "" << -1 << -1;
    // The length byte promises 3 characters and one arrives. The result still has length 3, padded
    // with zeros, so the expected string needs its explicit length: without it, fromLatin1 would
    // stop at the first zero.
    QTest::newRow("1.3 name cut short reads zeros")
        << reply("0103", FixedPart, "0361") << 1 << 3 << false << QString::fromLatin1("a\0\0", 3)
        << -1 << -1;
    // This and the next two rows supply bytes that would form a name in another layout. They must
    // be ignored, since the version decides the layout, not the reply's length.
    QTest::newRow("1.2 has no tail")
        << reply("0102", FixedPart, "026162") << 1 << 2 << false << "" << -1 << -1;
    // 1.4 has no name although 1.3 does, so the choice of layout cannot be a simple "1.3 or later"
    // test.
    QTest::newRow("1.4 has no tail")
        << reply("0104", FixedPart, "026162") << 1 << 4 << false << "" << -1 << -1;
    QTest::newRow("2.0 has no tail")
        << reply("0200", FixedPart, "0102616201") << 2 << 0 << false << "" << -1 << -1;
    QTest::newRow("2.1 ssh 0") << reply("0201", FixedPart, "00026162") << 2 << 1 << false << "ab"
                               << -1 << -1;
    // Any nonzero SSH byte counts as enabled, unlike the fixed part's flags. The closing 01 02
    // would be a factory-reset version in 2.3, but for 2.2 it is left unread.
    QTest::newRow("2.2 ssh byte 2 is enabled, no factory-reset version")
        << reply("0202", FixedPart, "020261620102") << 2 << 2 << true << "ab" << -1 << -1;
    // SSH is at 50, the length 0x0a at 51 and the name at 52 to 61, which puts the version bytes
    // at 62 and 63.
    QTest::newRow("2.3 10-character name, factory-reset version at 62 and 63")
        << reply("0203", FixedPart,
                 "010a616263646566676869"
                 "6a"
                 "0102")
        << 2 << 3 << true << "abcdefghij" << 1 << 2;
    // The reply ends after the empty name. The layout does have the version, so its absent bytes
    // read as 0.0 and not as -1, -1.
    QTest::newRow("2.3 factory-reset version beyond the end reads 0.0")
        << reply("0203", FixedPart, "0100") << 2 << 3 << true << "" << 0 << 0;
    // With a two-character name the version moves to 54 and 55, so its offset must be worked out
    // from the length byte.
    QTest::newRow("2.4 factory-reset version 1.2") << reply("0204", FixedPart,
                                                            "00026162"
                                                            "0102")
                                                   << 2 << 4 << false << "ab" << 1 << 2;
    // The version bytes are read as signed, so ff ff becomes -1, -1. That is the same pair a
    // layout without this version yields, and the numbers alone cannot tell the two apart.
    QTest::newRow("2.3 negative factory-reset version") << reply("0203", FixedPart,
                                                                 "0000"
                                                                 "ffff")
                                                        << 2 << 3 << false << "" << -1 << -1;
    QTest::newRow("3.0 has no tail")
        << reply("0300", FixedPart, "01026162") << 3 << 0 << false << "" << -1 << -1;
    // Each byte is one character. Building the expected string from a plain literal would decode
    // it as UTF-8 and spoil both characters.
    QTest::newRow("Latin-1 name bytes") << reply("0201", FixedPart, "0002e9ff") << 2 << 1 << false
                                        << QString::fromLatin1("\xe9\xff") << -1 << -1;
}

void TestConverterSettings::decodesTailByVersion()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, sshEnabled);
    QFETCH(QString, stationName);
    QFETCH(int, factoryResetMajor);
    QFETCH(int, factoryResetMinor);

    const StoredSettingsReply decoded = decodeStoredSettings(datagram);
    QCOMPARE(decoded.software.major, major);
    QCOMPARE(decoded.software.minor, minor);
    QCOMPARE(decoded.settings.sshEnabled, sshEnabled);
    QCOMPARE(decoded.settings.stationName, stationName);
    QCOMPARE(decoded.factoryResetTool.major, factoryResetMajor);
    QCOMPARE(decoded.factoryResetTool.minor, factoryResetMinor);
}

// Offsets here count from the start of the request, so the patches use 1 for lan1Ip, 21 for
// lan2Gateway, 32 for refIp2, 39 for the slave id and 40 for the baud rate.
void TestConverterSettings::encodesRequest_data()
{
    QTest::addColumn<FormSettings>("settings");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QByteArray>("expected");

    const FormSettings base = fixedPartSettings();
    const QByteArray request = QByteArray::fromHex("03") + FixedPart;
    // The expected bytes are built by hand from the fixed part instead of by decoding them again,
    // so an error made alike in encoder and decoder would still show.
    auto row = [&](const char *name, int major, int minor, auto change,
                   const QByteArray &expected) {
        FormSettings s = base;
        change(s);
        QTest::newRow(name) << s << major << minor << expected;
    };
    // For rows where just the version or the expected bytes matter. The lambda's parameter type
    // lets it stand in for any other change.
    auto same = [](FormSettings &) {};

    row("1.2 is the 48-byte fixed part", 1, 2, same, request);
    // 1 type byte, 47 fixed bytes, 1 length byte and 2 characters make 51.
    row(
        "1.3 name ab is 51 bytes", 1, 3, [](FormSettings &s) { s.stationName = "ab"; },
        request + QByteArray::fromHex("026162"));
    row("2.1 empty name is 50 bytes", 2, 1, same, request + QByteArray::fromHex("0000"));
    row(
        "2.3 ssh enabled", 2, 3,
        [](FormSettings &s) {
            s.sshEnabled = true;
            s.stationName = "x";
        },
        request + QByteArray::fromHex("010178"));
    row(
        "10.1.2.3 goes out leftmost group first", 1, 2,
        [](FormSettings &s) { s.lan1Ip = "10.1.2.3"; }, patched(request, 1, "0a010203"));
    // A wrong number of parts zeroes the whole address; the parts that were readable are not kept.
    row(
        "three parts go out as 0.0.0.0", 1, 2, [](FormSettings &s) { s.lan1Ip = "10.0.0"; },
        patched(request, 1, "00000000"));
    row(
        "five parts go out as 0.0.0.0", 1, 2, [](FormSettings &s) { s.lan2Gateway = "1.2.3.4.5"; },
        patched(request, 21, "00000000"));
    row(
        "empty refractometer 2 goes out as 0.0.0.0", 1, 2, [](FormSettings &s) { s.refIp2 = ""; },
        patched(request, 32, "00000000"));
    // Splitting at the dots still gives four parts, so the address is kept and just the empty part
    // becomes 0.
    row(
        "an empty part is 0", 1, 2, [](FormSettings &s) { s.lan1Ip = "10..2.3"; },
        patched(request, 1, "0a000203"));
    // 300 is 0x12c, and its low byte 0x2c is sent. The encoder cuts the value down without an
    // error, so limits on input have to be applied before this point.
    row(
        "part 300 keeps its low 8 bits", 1, 2, [](FormSettings &s) { s.lan1Ip = "300.1.2.3"; },
        patched(request, 1, "2c010203"));
    row(
        "part 65536 exceeds 16 bits and is 0", 1, 2,
        [](FormSettings &s) { s.lan1Ip = "65536.1.2.3"; }, patched(request, 1, "00010203"));
    row(
        "a part that is no number is 0", 1, 2, [](FormSettings &s) { s.lan1Ip = "a.1.2.3"; },
        patched(request, 1, "00010203"));
    row(
        "slave id 300 keeps its low 8 bits", 1, 2, [](FormSettings &s) { s.slaveId = "300"; },
        patched(request, 39, "2c"));
    row("115200 is 0x00 0xC2 0x01 0x00", 1, 2, same, patched(request, 40, "00c20100"));
    row(
        "9600 is 0x80 0x25 0x00 0x00", 1, 2, [](FormSettings &s) { s.baudRate = "9600"; },
        patched(request, 40, "80250000"));
    row(
        "a baud rate that is no number is 0", 1, 2, [](FormSettings &s) { s.baudRate = ""; },
        patched(request, 40, "00000000"));
    // An index of -1 goes through the same arithmetic as a real one: parity and interface become
    // ff, data bits -1 + 5 = 4 and stop bits -1 + 1 = 0. Decoding those bytes gives 255, not -1.
    row(
        "boxes without a selection", 1, 2,
        [](FormSettings &s) {
            s.parityIndex = -1;
            s.dataBitsIndex = -1;
            s.stopBitsIndex = -1;
            s.interfaceIndex = -1;
        },
        patched(request, 44, "ff0400ff"));
    // The replaced character still counts, so the length byte is 3 and the name is 61 00 e9.
    // Dropping it instead would shift what follows.
    row(
        "a character outside Latin-1 goes out as 0", 2, 1,
        [](FormSettings &s) { s.stationName = QString::fromUtf8("a\u0100\u00e9"); },
        request
            + QByteArray::fromHex("000361"
                                  "00"
                                  "e9"));
}

void TestConverterSettings::encodesRequest()
{
    QFETCH(FormSettings, settings);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QByteArray, expected);
    // Comparing hex text makes a failure show the differing bytes in readable form.
    QCOMPARE(encodeNewSettings(settings, {major, minor}).toHex(), expected.toHex());
}

// Decodes a reply into form settings and encodes them for the version found in that same reply.
// Bytes the form can represent must return unchanged; the last two rows pin those that are
// normalised.
void TestConverterSettings::roundTripMovesFieldsTwoBytesEarlier_data()
{
    QTest::addColumn<QByteArray>("storedSettings");
    QTest::addColumn<QByteArray>("expectedRequest");

    const QByteArray request = QByteArray::fromHex("03") + FixedPart;
    QTest::newRow("1.2") << reply("0102", FixedPart, "") + QByteArray(1, '\0') << request;
    QTest::newRow("1.3") << reply("0103", FixedPart, "026162")
                         << request + QByteArray::fromHex("026162");
    QTest::newRow("2.1") << reply("0201", FixedPart, "01026162")
                         << request + QByteArray::fromHex("01026162");
    // The final 01 00 is the factory-reset version. It is reported by the Converter and has no
    // place in a request, so the expected tail ends with the name.
    QTest::newRow("2.3") << reply("0203", FixedPart,
                                  "0102616201"
                                  "00")
                         << request + QByteArray::fromHex("01026162");
    // 3.1 has no tail, so the four extra bytes are neither decoded nor sent back.
    QTest::newRow("3.1") << reply("0301", FixedPart, "01026162") << request;
    // Offset 24 within the fixed part is 27 in the reply and 25 in the request. The form holds
    // this flag as a bool, so 2 is read as false and written as 0.
    QTest::newRow("flag byte 2 comes back as 0")
        << reply("0102", patched(FixedPart, 24, "02"), "00") << patched(request, 25, "00");
    // Here the bool is true, because the SSH byte counts as set when nonzero, and it is written as
    // 1.
    QTest::newRow("ssh byte 2 comes back as 1")
        << reply("0201", FixedPart, "0200") << request + QByteArray::fromHex("0100");
}

void TestConverterSettings::roundTripMovesFieldsTwoBytesEarlier()
{
    QFETCH(QByteArray, storedSettings);
    QFETCH(QByteArray, expectedRequest);
    const StoredSettingsReply decoded = decodeStoredSettings(storedSettings);
    QCOMPARE(encodeNewSettings(decoded.settings, decoded.software).toHex(),
             expectedRequest.toHex());
}

// A request must have exactly the length its version and its own name length call for. Rows on
// both sides of the limit keep the check from becoming "at least" or "at most".
void TestConverterSettings::simulatorAcceptsOnlyTheLengthOfItsLayout_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("accepted");

    const QByteArray request = QByteArray::fromHex("03") + FixedPart;
    QTest::newRow("1.2, 48 bytes") << request << 1 << 2 << true;
    QTest::newRow("1.2, 49 bytes") << request + '\0' << 1 << 2 << false;
    QTest::newRow("fixed part cut short") << request.left(47) << 1 << 2 << false;
    QTest::newRow("1.3, name ab, 51 bytes")
        << request + QByteArray::fromHex("026162") << 1 << 3 << true;
    // A reply with a name cut short is padded with zeros, but a request in that state is refused.
    QTest::newRow("1.3, name length 3 but 2 bytes")
        << request + QByteArray::fromHex("036162") << 1 << 3 << false;
    QTest::newRow("2.3, empty name, 50 bytes")
        << request + QByteArray::fromHex("0000") << 2 << 3 << true;
    // These 48 bytes are complete for 1.2, yet 2.3 also needs the SSH and length bytes, even for
    // an empty name.
    QTest::newRow("2.3, no tail") << request << 2 << 3 << false;
    // The length is right for 1.2, so the type byte alone causes the refusal.
    QTest::newRow("not a NewSettings") << patched(request, 0, "02") << 1 << 2 << false;
}

void TestConverterSettings::simulatorAcceptsOnlyTheLengthOfItsLayout()
{
    QFETCH(QByteArray, request);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, accepted);
    QCOMPARE(decodeNewSettingsRecord(request, {major, minor}).has_value(), accepted);
}

// Runs the tests without creating an application object, so a test added here cannot rely on an
// event loop.
QTEST_APPLESS_MAIN(TestConverterSettings)
#include "tst_convertersettings.moc"
