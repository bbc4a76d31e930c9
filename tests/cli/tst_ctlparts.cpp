// The pure parts of quorvelctl: target ranges, the CSV fields of the register
// log and the header check before appending to one, register values as JSON,
// the response-time summary and the named word orders.
#include "plant/scantargets.h"
#include "registers/bytepositionname.h"
#include "registers/descriptorread.h"
#include "registers/registerlogtarget.h"
#include "registers/registerlogwriter.h"
#include "registers/responsetimes.h"

#include <QJsonValue>
#include <QTest>

#include <cstring>

// Each name_data() slot fills the table for the slot called name, which then runs once per row.
class TestCtlParts : public QObject
{
    Q_OBJECT

private slots:
    void targetAddresses_data();
    void targetAddresses();
    void csvField_data();
    void csvField();
    void headerDifference_data();
    void headerDifference();
    void registerJsonValue_data();
    void registerJsonValue();
    void responseTimes_data();
    void responseTimes();
    void wordOrdersRoundTrip();
};

void TestCtlParts::targetAddresses_data()
{
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<QStringList>("named"); // asked, and not only by a range
    // Part of the message expected; when it is set the row is a refusal and the other results are
    // not looked at.
    QTest::addColumn<QString>("error");

    const QString none;
    QTest::newRow("single address")
        << QStringList{"127.0.0.2"} << 1 << "127.0.0.2"
        << "127.0.0.2" << QStringList() << QStringList{"127.0.0.2"} << none;
    // Some address parsers take a leading 0 as octal and would make 010 the address ending in 8.
    QTest::newRow("leading zeros are decimal")
        << QStringList{"127.0.0.010"} << 1 << "127.0.0.10"
        << "127.0.0.10" << QStringList() << QStringList{"127.0.0.10"} << none;
    // A /29 is 8 addresses, here .0 to .7, and the address given need not be the first. Less the
    // two ends, 6 remain.
    QTest::newRow("/29 leaves out network and broadcast, and says so")
        << QStringList{"127.0.0.5/29"} << 6 << "127.0.0.1"
        << "127.0.0.6" << QStringList{"127.0.0.0", "127.0.0.7"} << QStringList() << none;
    // Only two addresses exist, .4 and .5, so taking off both ends would leave nothing to ask.
    QTest::newRow("/31 keeps both") << QStringList{"127.0.0.4/31"} << 2 << "127.0.0.4"
                                    << "127.0.0.5" << QStringList() << QStringList() << none;
    QTest::newRow("/32 is an address on its own")
        << QStringList{"127.0.0.5/32"} << 1 << "127.0.0.5"
        << "127.0.0.5" << QStringList() << QStringList{"127.0.0.5"} << none;
    QTest::newRow("/22 is the widest")
        << QStringList{"127.0.4.0/22"} << 1022 << "127.0.4.1"
        << "127.0.7.254" << QStringList{"127.0.4.0", "127.0.7.255"} << QStringList() << none;
    // Addresses stay in the order they were found: .2 by name, then .1 from the range, whose .2 is
    // a repeat. So .1 comes last.
    QTest::newRow("repeats counted once, named wins over a range")
        << QStringList{"127.0.0.2", "127.0.0.0/30"} << 2 << "127.0.0.2"
        << "127.0.0.1" << QStringList{"127.0.0.0", "127.0.0.3"} << QStringList{"127.0.0.2"} << none;
    // The range gives .9 to .14, six hosts, and the name adds .15 as the seventh. Only .8 stays
    // left out.
    QTest::newRow("a broadcast address named on its own is asked, not left out")
        << QStringList{"127.0.0.8/29", "127.0.0.15"} << 7 << "127.0.0.9"
        << "127.0.0.15" << QStringList{"127.0.0.8"} << QStringList{"127.0.0.15"} << none;
    // The /29 gives .9 to .14 and leaves out .8 and .15. The /28 adds .1 to .8 as hosts, so 6 + 8
    // = 14 with .8 last, and .8 comes off the list of those left out; .0 is added after .15.
    QTest::newRow("a host of a wider range is not left out by a narrower one")
        << QStringList{"127.0.0.8/29", "127.0.0.0/28"} << 14 << "127.0.0.9"
        << "127.0.0.8" << QStringList{"127.0.0.15", "127.0.0.0"} << QStringList() << none;
    QTest::newRow("the same range twice leaves each out once")
        << QStringList{"127.0.0.0/30", "127.0.0.0/30"} << 2 << "127.0.0.1"
        << "127.0.0.2" << QStringList{"127.0.0.0", "127.0.0.3"} << QStringList() << none;
    QTest::newRow("/21 is too wide") << QStringList{"127.0.0.0/21"} << 0 << none << none
                                     << QStringList() << QStringList() << "/22 to /32";
    QTest::newRow("prefix no number") << QStringList{"127.0.0.0/x"} << 0 << none << none
                                      << QStringList() << QStringList() << "/22 to /32";
    QTest::newRow("a slash with no prefix") << QStringList{"127.0.0.5/"} << 0 << none << none
                                            << QStringList() << QStringList() << "/22 to /32";
    // Code that treats the text as a C string would stop at the NUL and accept /30.
    QTest::newRow("a NUL ends no prefix")
        << QStringList{QStringLiteral("127.0.0.0/30") + QChar(0) + QStringLiteral(" 10.9.9.9/22")}
        << 0 << none << none << QStringList() << QStringList() << "/22 to /32";
    // As a number 024 is in range, so it is the third digit that is refused, though leading zeros
    // pass in an address.
    QTest::newRow("three digits") << QStringList{"127.0.0.0/024"} << 0 << none << none
                                  << QStringList() << QStringList() << "/22 to /32";
    QTest::newRow("a sign") << QStringList{"127.0.0.0/+24"} << 0 << none << none << QStringList()
                            << QStringList() << "/22 to /32";
    QTest::newRow("a space after the slash") << QStringList{"127.0.0.0/ 24"} << 0 << none << none
                                             << QStringList() << QStringList() << "/22 to /32";
    QTest::newRow("three groups") << QStringList{"127.0.1"} << 0 << none << none << QStringList()
                                  << QStringList() << "not an IPv4 address";
    QTest::newRow("host name") << QStringList{"localhost"} << 0 << none << none << QStringList()
                               << QStringList() << "not an IPv4 address";
}

void TestCtlParts::targetAddresses()
{
    QFETCH(QStringList, targets);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, leftOut);
    QFETCH(QStringList, named);
    QFETCH(QString, error);

    QString message;
    // The :: is needed because the slot of the same name hides the function under test.
    const std::optional<TargetAddresses> found = ::targetAddresses(targets, &message);
    if (!error.isEmpty()) {
        QVERIFY(!found);
        QVERIFY2(message.contains(error), qPrintable(message));
        return;
    }
    QVERIFY2(found, qPrintable(message));
    QCOMPARE(found->addresses.size(), count);
    QCOMPARE(found->addresses.first().toString(), first);
    QCOMPARE(found->addresses.last().toString(), last);
    QStringList left;
    for (const LeftOutAddress &address : found->leftOut)
        left << address.address.toString();
    QCOMPARE(left, leftOut);
    QStringList notOnlyInRanges;
    for (const QHostAddress &address : found->addresses)
        if (!found->onlyInRanges(address))
            notOnlyInRanges << address.toString();
    QCOMPARE(notOnlyInRanges, named);
}

void TestCtlParts::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("plain") << "Concentration"
                           << "Concentration";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    // Each quote is doubled and the whole put in quotes, so the field ends in three: the doubled
    // one and the closing one.
    QTest::newRow("quote doubled") << "say \"hi\""
                                   << "\"say \"\"hi\"\"\"";
    QTest::newRow("line break") << "a\nb"
                                << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
}

void TestCtlParts::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(::csvField(text), field);
}

void TestCtlParts::headerDifference_data()
{
    QTest::addColumn<QByteArray>("logHeader");
    QTest::addColumn<QString>("difference");

    const QByteArray same = "timestamp,response_ms,status,\"Conc, % w/w\",Status";
    QTest::newRow("the same columns, a name with a comma quoted") << same << "";
    // Names are compared once unquoted, so quotes that were not needed make no difference.
    QTest::newRow("the same name quoted where it need not be")
        << QByteArray("timestamp,response_ms,status,\"Conc, % w/w\",\"Status\"") << "";
    QTest::newRow("a register renamed in the descriptor file")
        << QByteArray("timestamp,response_ms,status,\"Conc, % w/w\",State")
        << "column 5 is \"State\" in the log, \"Status\" in this run";
    QTest::newRow("a register added to the descriptor file")
        << QByteArray("timestamp,response_ms,status,\"Conc, % w/w\"")
        << "this run writes a column 5 \"Status\" that the log does not have";
    QTest::newRow("a log written with --raw")
        << same + ",Status raw"
        << "the log has a column 6 \"Status raw\" that this run does not write";
    // The quotes stand inside a field that does not begin with one, so the line cannot be split
    // into column names.
    QTest::newRow("not a CSV line at all")
        << QByteArray("{ \"regi\"sters\": [") << "its first line is no CSV header";
}

void TestCtlParts::headerDifference()
{
    QFETCH(QByteArray, logHeader);
    QFETCH(QString, difference);

    const QString found = ::headerDifference(logHeader, {"timestamp", "response_ms", "status",
                                                         "Conc, % w/w", "Status"});
    // startsWith() is true for any text when difference is empty, so a row without a difference
    // needs a check of its own. The message may go on after the expected part.
    QVERIFY2(difference.isEmpty() ? found.isEmpty() : found.startsWith(difference),
             qPrintable(found));
}

void TestCtlParts::registerJsonValue_data()
{
    QTest::addColumn<float>("value"); // read as a float register
    QTest::addColumn<QJsonValue>("json");

    QTest::newRow("a concentration") << 12.5f << QJsonValue(12.5);
    // The nearest float is about 42.168346405, so plain widening to double brings digits beyond
    // those written here. Nine significant digits are enough to tell any two floats apart.
    QTest::newRow("as many digits as the log") << 42.1683464f << QJsonValue(42.1683464);
    // JSON has no NaN and no infinity as numbers, so they are expected as strings.
    QTest::newRow("a sensor fault: not a number")
        << std::numeric_limits<float>::quiet_NaN() << QJsonValue("nan");
    QTest::newRow("beyond the range")
        << -std::numeric_limits<float>::infinity() << QJsonValue("-inf");
}

void TestCtlParts::registerJsonValue()
{
    QFETCH(float, value);
    QFETCH(QJsonValue, json);

    quint32 bits;
    // Copies the bit pattern, which is what the function takes; a cast would convert 12.5 to 12.
    std::memcpy(&bits, &value, sizeof bits);
    QCOMPARE(::registerJsonValue(bits, 1), json);
    // A signed integer register is its number, exactly.
    QCOMPARE(::registerJsonValue(0xfffffff9u, 0), QJsonValue(-7));
}

void TestCtlParts::responseTimes_data()
{
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("maximum");

    QTest::newRow("none") << QList<double>{} << 0.0 << 0.0 << 0.0;
    QTest::newRow("odd count") << QList<double>{5, 1, 3} << 1.0 << 3.0 << 5.0;
    // Sorted these are 1, 2, 4, 8; the median is the mean of the middle two, (2 + 4) / 2 = 3.
    QTest::newRow("even count") << QList<double>{4, 1, 2, 8} << 1.0 << 3.0 << 8.0;
}

void TestCtlParts::responseTimes()
{
    QFETCH(QList<double>, times);
    QFETCH(double, minimum);
    QFETCH(double, median);
    QFETCH(double, maximum);
    const ResponseTimes summary = summarizeResponseTimes(times);
    QCOMPARE(summary.minimum, minimum);
    QCOMPARE(summary.median, median);
    QCOMPARE(summary.maximum, maximum);
}

void TestCtlParts::wordOrdersRoundTrip()
{
    QCOMPARE(bytePositionNames().size(), 4);
    // Two flags make the four names counted above. Going from flags to name and back has to give
    // the position bytePositionFor() gives for the same flags.
    for (bool lowWord : {false, true})
        for (bool lowByte : {false, true})
            QVERIFY(bytePositionNamed(bytePositionName(lowWord, lowByte))
                    == bytePositionFor(lowWord, lowByte));
    // An unknown name gives an empty result and not a default order.
    QVERIFY(!bytePositionNamed(QStringLiteral("big-endian")));
}

QTEST_APPLESS_MAIN(TestCtlParts)
#include "tst_ctlparts.moc"
