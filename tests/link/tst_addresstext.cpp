// Reading the address to connect to from its text: four decimal groups, and
// nothing that a resolver or an inet_aton-style reader would accept besides.
#include "link/addresstext.h"

#include <QTest>

// Qt Test runs parse() once for each row that parse_data() adds, pairing the two by the _data
// suffix. A new spelling to accept or refuse needs only a new row.
class TestAddressText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestAddressText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: no address

    QTest::newRow("plain") << "192.168.1.100"
                           << "192.168.1.100";
    // Read as octal, 010 would be 8. The expected text also shows that the result is printed
    // without padding, so 010 comes back as 10.
    QTest::newRow("leading zero is decimal, not octal") << "127.0.0.010"
                                                        << "127.0.0.10";
    QTest::newRow("zeros in every group") << "192.168.001.010"
                                          << "192.168.1.10";
    QTest::newRow("three zeros") << "000.000.000.000"
                                 << "0.0.0.0";
    QTest::newRow("highest") << "255.255.255.255"
                             << "255.255.255.255";
    QTest::newRow("group above 255") << "999.1.1.1"
                                     << "";
    QTest::newRow("256") << "10.0.0.256"
                         << "";
    QTest::newRow("trailing dot") << "192.168.1."
                                  << "";
    QTest::newRow("three groups") << "127.0.1"
                                  << "";
    QTest::newRow("one number") << "2130706433"
                                << "";
    QTest::newRow("five groups") << "1.2.3.4.5"
                                 << "";
    QTest::newRow("empty group") << "1..3.4"
                                 << "";
    // The value 127 would be in range, so it is the length of the group that rules this text out.
    QTest::newRow("four digits") << "0127.0.0.1"
                                 << "";
    QTest::newRow("hexadecimal") << "0x7f.0.0.1"
                                 << "";
    QTest::newRow("sign") << "+1.2.3.4"
                          << "";
    QTest::newRow("space") << "1.2.3.4 "
                           << "";
    QTest::newRow("host name") << "localhost"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    // QChar::isDigit() holds for these characters, so a check built on it would let them through.
    // Only ASCII digits may count.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661.\u0662.\u0663.\u0664") << "";
    QTest::newRow("fullwidth digits") << QString::fromUtf8("\uff11.2.3.4") << "";
}

void TestAddressText::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    const std::optional<AddressBytes> parsed = fourGroupsAddress(text);
    // A refused text turns into a null QString, which compares equal to the empty string in the
    // address column. One comparison thus covers both outcomes.
    QCOMPARE(parsed ? addressText(*parsed) : QString(), address);
}

QTEST_APPLESS_MAIN(TestAddressText)
#include "tst_addresstext.moc"
