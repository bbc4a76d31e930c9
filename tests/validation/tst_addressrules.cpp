// The address rules on plain texts: host address, netmask, gateway in subnet
// and the LAN1/LAN2 network comparison.
#include "validation/addressrules.h"

#include <QLocale>
#include <QTest>

using namespace AddressRules;

// Runs the address functions over tables of plain texts, with no window involved. Qt Test calls
// each private slot as a test and runs the slot of the same name ending in _data first, then
// repeats the test for each row of that table. The test fetches its columns by name, so a renamed
// or retyped column must change in both places. Rows share no state, and the one setting made for
// the whole run is the default locale.
class TestAddressRules : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so anything that uses the default locale gives the same
    // result on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void splitting_data();
    void splitting();
    void hostAddress_data();
    void hostAddress();
    void netmask_data();
    void netmask();
    void gateway_data();
    void gateway();
    void sameNetwork_data();
    void sameNetwork();
};

void TestAddressRules::splitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<quint32>("value");

    // The first part lands in the highest byte: 192 is C0, 168 is A8, 0 is 00 and 10 is 0A.
    QTest::newRow("four parts") << "192.168.0.10" << QStringList{"192", "168", "0", "10"}
                                << 0xC0A8000Au;
    // Dropping the empty part would leave three parts and move the 4 into another position, so it
    // has to keep its place and count as 0.
    QTest::newRow("empty part kept, reads as 0")
        << "1.2..4" << QStringList{"1", "2", "", "4"} << 0x01020004u;
    // The list holds one empty string rather than nothing, so addressValue must also cope with
    // fewer than four parts.
    QTest::newRow("empty text is one empty part") << "" << QStringList{""} << 0u;
    // Parts are read as decimal even with a leading zero: "010" gives 0A, which is 10, and not the
    // octal 8.
    QTest::newRow("leading zeros allowed")
        << "010.001.000.255" << QStringList{"010", "001", "000", "255"} << 0x0A0100FFu;
    QTest::newRow("non-number reads as 0")
        << "a.1.b.2" << QStringList{"a", "1", "b", "2"} << 0x00010002u;
    QTest::newRow("top bit set packs as bit pattern")
        << "255.255.255.255" << QStringList{"255", "255", "255", "255"} << 0xFFFFFFFFu;
}

void TestAddressRules::splitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QFETCH(quint32, value);

    // addressValue gets the table's parts instead of the result of splitAddress, so each function
    // is held against the table on its own. A failed QCOMPARE leaves the function, so the second
    // comparison runs only if the first matched.
    QCOMPARE(splitAddress(text), parts);
    QCOMPARE(addressValue(parts), value);
}

// The rows fix the rule as exactly four parts with a first part from 1 to 223, except 127. The
// pairs 126/128 and 223/224 sit on either side of the borders.
void TestAddressRules::hostAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("10.0.0.1") << "10.0.0.1" << true;
    QTest::newRow("223.255.255.255 is the last unicast") << "223.255.255.255" << true;
    QTest::newRow("126 and 128 border loopback") << "126.0.0.1" << true;
    QTest::newRow("128.0.0.1") << "128.0.0.1" << true;
    // The 300 passes, so a true result says nothing about the range of the second to fourth parts.
    QTest::newRow("only first part examined") << "126.300.1.1" << true;
    QTest::newRow("leading zero first part") << "010.0.0.1" << true;
    QTest::newRow("0.x is restricted") << "0.1.2.3" << false;
    QTest::newRow("non-number first part reads as 0") << "x.1.2.3" << false;
    QTest::newRow("loopback restricted") << "127.0.0.1" << false;
    QTest::newRow("multicast restricted") << "224.0.0.1" << false;
    QTest::newRow("broadcast restricted") << "255.255.255.255" << false;
    QTest::newRow("empty text") << "" << false;
    QTest::newRow("three parts") << "10.1.2" << false;
    QTest::newRow("five parts") << "1.2.3.4.5" << false;
    // The text after the last dot is an empty fourth part, so the count is four and the entry
    // passes, while "10.1.2" has three parts and fails.
    QTest::newRow("unfinished trailing dot") << "192.168.1." << true;
}

void TestAddressRules::hostAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);

    QCOMPARE(isHostAddress(address), accepted);
}

void TestAddressRules::netmask_data()
{
    QTest::addColumn<QString>("netmask");
    QTest::addColumn<bool>("accepted");

    // The 33 contiguous masks, written as the netmask fields' tooltip lists them.
    const QStringList valid = {"255.255.255.255", "255.255.255.254", "255.255.255.252",
                               "255.255.255.248", "255.255.255.240", "255.255.255.224",
                               "255.255.255.192", "255.255.255.128", "255.255.255.000",
                               "255.255.254.000", "255.255.252.000", "255.255.248.000",
                               "255.255.240.000", "255.255.224.000", "255.255.192.000",
                               "255.255.128.000", "255.255.000.000", "255.254.000.000",
                               "255.252.000.000", "255.248.000.000", "255.240.000.000",
                               "255.224.000.000", "255.192.000.000", "255.128.000.000",
                               "255.000.000.000", "254.000.000.000", "252.000.000.000",
                               "248.000.000.000", "240.000.000.000", "224.000.000.000",
                               "192.000.000.000", "128.000.000.000", "000.000.000.000"};
    // The mask is part of the row name, so a failure report shows which of the masks was refused.
    for (const QString &mask : valid)
        QTest::newRow(qPrintable("contiguous " + mask)) << mask << true;

    // The same mask as a padded entry above, here without the extra zeros: both spellings must be
    // accepted.
    QTest::newRow("plain 255.255.255.0") << "255.255.255.0" << true;
    QTest::newRow("plain 0.0.0.0") << "0.0.0.0" << true;
    // As a number this is FF00FF00: the third octet has ones below the zeros of the second, so the
    // ones don't form a single run from the top.
    QTest::newRow("255.0.255.0 has a hole") << "255.0.255.0" << false;
    QTest::newRow("0.0.0.255 set bits below clear ones") << "0.0.0.255" << false;
    QTest::newRow("255.255.255.1 lowest bit stray") << "255.255.255.1" << false;
    // The ones are unbroken here, but the run starts one bit below the top, which is not enough.
    QTest::newRow("127.255.255.255 top bit clear") << "127.255.255.255" << false;
    // 253 is 11111101 in binary, so one clear bit has a set bit right below it.
    QTest::newRow("255.255.253.0 single hole") << "255.255.253.0" << false;
    QTest::newRow("three parts") << "255.255.255" << false;
    QTest::newRow("five parts") << "255.255.255.0.0" << false;
    QTest::newRow("empty text") << "" << false;
}

void TestAddressRules::netmask()
{
    QFETCH(QString, netmask);
    QFETCH(bool, accepted);

    QCOMPARE(isContiguousNetmask(netmask), accepted);
}

void TestAddressRules::gateway_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("netmask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("inside the subnet") << "192.168.1.10"
                                       << "255.255.255.0"
                                       << "192.168.1.1" << true;
    QTest::newRow("outside the subnet") << "192.168.1.10"
                                        << "255.255.255.0"
                                        << "192.168.2.1" << false;
    QTest::newRow("the address itself") << "192.168.1.10"
                                        << "255.255.255.0"
                                        << "192.168.1.10" << true;
    // Only membership in the subnet counts; the highest address of the range is not singled out.
    QTest::newRow("subnet broadcast allowed") << "192.168.1.10"
                                              << "255.255.255.0"
                                              << "192.168.1.255" << true;
    QTest::newRow("no gateway whatever address and mask") << "0.0.0.0"
                                                          << "255.0.255.0"
                                                          << "0.0.0.0" << true;
    QTest::newRow("no gateway with leading zeros") << "10.0.0.5"
                                                   << "255.0.0.0"
                                                   << "000.0.00.0" << true;
    // The shortcut for no gateway still requires four parts in each text, as this row and the next
    // two show.
    QTest::newRow("no gateway but three-part address") << "10.0.0"
                                                       << "255.0.0.0"
                                                       << "0.0.0.0" << false;
    QTest::newRow("no gateway but three-part netmask") << "10.0.0.5"
                                                       << "255.0.0"
                                                       << "0.0.0.0" << false;
    QTest::newRow("three-part gateway") << "10.0.0.5"
                                        << "255.0.0.0"
                                        << "0.0.0" << false;
    QTest::newRow("invalid address") << "0.0.0.5"
                                     << "255.0.0.0"
                                     << "10.0.0.1" << false;
    QTest::newRow("invalid netmask") << "10.0.0.5"
                                     << "255.0.255.0"
                                     << "10.0.0.1" << false;
    QTest::newRow("gateway restricted") << "10.0.0.5"
                                        << "0.0.0.0"
                                        << "127.0.0.1" << false;
    QTest::newRow("netmask 0.0.0.0 takes any host") << "10.0.0.5"
                                                    << "0.0.0.0"
                                                    << "200.1.2.3" << true;
    QTest::newRow("netmask /32 only the address") << "10.0.0.5"
                                                  << "255.255.255.255"
                                                  << "10.0.0.5" << true;
    QTest::newRow("netmask /32 refuses a neighbour") << "10.0.0.5"
                                                     << "255.255.255.255"
                                                     << "10.0.0.4" << false;
    QTest::newRow("top bit set inside") << "200.1.1.1"
                                        << "255.255.255.0"
                                        << "200.1.1.254" << true;
    QTest::newRow("top bit set outside") << "200.1.1.1"
                                         << "255.255.255.0"
                                         << "201.1.1.254" << false;
    // 254 is 11111110 in binary, so third octets 4 and 5 both mask to 4. In the next row 6 stays 6
    // and falls outside.
    QTest::newRow("/23 spans two third octets") << "172.16.4.10"
                                                << "255.255.254.0"
                                                << "172.16.5.1" << true;
    QTest::newRow("/23 boundary") << "172.16.4.10"
                                  << "255.255.254.0"
                                  << "172.16.6.1" << false;
}

void TestAddressRules::gateway()
{
    QFETCH(QString, address);
    QFETCH(QString, netmask);
    QFETCH(QString, gateway);
    QFETCH(bool, accepted);

    QCOMPARE(isGatewayInSubnet(address, netmask, gateway), accepted);
}

// This comparison takes no netmask and looks at the first three octets whatever the real subnet
// is.
void TestAddressRules::sameNetwork_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    QTest::newRow("same first three octets") << "192.168.1.10"
                                             << "192.168.1.20" << true;
    QTest::newRow("third octet differs") << "10.0.0.1"
                                         << "10.0.1.1" << false;
    // Comparing the texts would find "010" and "10" different; as numbers both are 10.
    QTest::newRow("compared as numbers") << "010.0.0.1"
                                         << "10.000.0.2" << true;
    QTest::newRow("non-number counts as 0") << "a.0.0.1"
                                            << "0.0.0.2" << true;
    QTest::newRow("first text three parts") << "192.168.1"
                                            << "192.168.1.2" << false;
    // The first three octets agree, so the refusal rests on the fifth part alone.
    QTest::newRow("second text five parts") << "192.168.1.2"
                                            << "192.168.1.2.3" << false;
}

void TestAddressRules::sameNetwork()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);

    QCOMPARE(sameFirstThreeOctets(first, second), same);
}

// Creates no application object, which is enough while the tests only pass texts to functions. A
// test that needs widgets would need QTEST_MAIN.
QTEST_APPLESS_MAIN(TestAddressRules)
#include "tst_addressrules.moc"
