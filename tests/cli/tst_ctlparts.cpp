// The pure parts of quorvelctl: scan ranges, the CSV fields of the register
// log and the header check before appending to one, register values as JSON,
// the response-time summary and the named word orders.
#include "registers/bytepositionname.h"
#include "registers/descriptorread.h"
#include "registers/registerlogtarget.h"
#include "registers/registerlogwriter.h"
#include "registers/responsetimes.h"
#include "scantargets.h"

#include <QJsonValue>
#include <QTest>

#include <cstring>

// Feeds fixed inputs to free functions and compares what they return; no process, simulator or
// file takes part. Each *_data() slot fills a table, and Qt Test runs the slot of the same name
// once for each of its rows. Several slots bear the name of the function they check, so the call
// inside needs a leading :: to reach the function and not the slot. The tests share no state and
// can run in any order.
class TestCtlParts : public QObject
{
    Q_OBJECT

private slots:
    void scanAddresses_data();
    void scanAddresses();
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

// A non-empty error means that the targets must be refused; count, first and last are then
// placeholders.
void TestCtlParts::scanAddresses_data()
{
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("error");

    QTest::newRow("single address") << QStringList{"127.0.0.2"} << 1 << "127.0.0.2"
                                    << "127.0.0.2"
                                    << "";
    // Read as octal, as some address parsers do, 010 would be 8 and the scan would go to the wrong
    // host.
    QTest::newRow("leading zeros are decimal") << QStringList{"127.0.0.010"} << 1 << "127.0.0.10"
                                               << "127.0.0.10"
                                               << "";
    QTest::newRow("/29 without network and broadcast")
        << QStringList{"127.0.0.5/29"} << 6 << "127.0.0.1"
        << "127.0.0.6"
        << "";
    // A block of two would be empty without its ends, so /31 is exempt from that rule.
    QTest::newRow("/31 keeps both") << QStringList{"127.0.0.4/31"} << 2 << "127.0.0.4"
                                    << "127.0.0.5"
                                    << "";
    QTest::newRow("/22 is the widest") << QStringList{"127.0.4.0/22"} << 1022 << "127.0.4.1"
                                       << "127.0.7.254"
                                       << "";
    // The /30 adds .1 and .2, but .2 is already there from the first target. The order of first
    // appearance is kept, which is why the last address is .1.
    QTest::newRow("repeats counted once")
        << QStringList{"127.0.0.2", "127.0.0.0/30"} << 2 << "127.0.0.2"
        << "127.0.0.1"
        << "";
    QTest::newRow("/21 is too wide") << QStringList{"127.0.0.0/21"} << 0 << ""
                                     << ""
                                     << "/22 to /32";
    // A prefix that cannot be read gets the same message as one out of range, so the user sees the
    // permitted values either way.
    QTest::newRow("prefix no number") << QStringList{"127.0.0.0/x"} << 0 << ""
                                      << ""
                                      << "/22 to /32";
    QTest::newRow("three groups") << QStringList{"127.0.1"} << 0 << ""
                                  << ""
                                  << "not an IPv4 address";
    QTest::newRow("host name") << QStringList{"localhost"} << 0 << ""
                               << ""
                               << "not an IPv4 address";
}

void TestCtlParts::scanAddresses()
{
    QFETCH(QStringList, targets);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, error);

    QString message;
    const auto addresses = ::scanAddresses(targets, &message);
    if (!error.isEmpty()) {
        // A refusal returns no list at all, not an empty one, and leaves its reason in message.
        QVERIFY(!addresses);
        QVERIFY2(message.contains(error), qPrintable(message));
        return;
    }
    // Must come before the next lines, which dereference the result.
    QVERIFY(addresses);
    QCOMPARE(addresses->size(), count);
    QCOMPARE(addresses->first().toString(), first);
    QCOMPARE(addresses->last().toString(), last);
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
    // The field is quoted because it holds a quote, and each inner quote is doubled: say "hi"
    // becomes "say ""hi""".
    QTest::newRow("quote doubled") << "say \"hi\""
                                   << "\"say \"\"hi\"\"\"";
    QTest::newRow("line break") << "a\nb"
                                << "\"a\nb\"";
    // A lone carriage return must be quoted as well, or some readers would take it for the end of
    // the row.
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

    // Five columns, not six: the comma in "Conc, % w/w" is inside quotes.
    const QByteArray same = "timestamp,response_ms,status,\"Conc, % w/w\",Status";
    QTest::newRow("the same columns, a name with a comma quoted") << same << "";
    // Names are compared after unquoting, so a different but equivalent way of quoting must not
    // prevent appending.
    QTest::newRow("the same name quoted where it need not be")
        << QByteArray("timestamp,response_ms,status,\"Conc, % w/w\",\"Status\"") << "";
    // Columns are counted from 1, and the message gives both names.
    QTest::newRow("a register renamed in the descriptor file")
        << QByteArray("timestamp,response_ms,status,\"Conc, % w/w\",State")
        << "column 5 is \"State\" in the log, \"Status\" in this run";
    // The log has four columns and this run five; the first one without a counterpart is named.
    // The next row is the reverse case, six against five.
    QTest::newRow("a register added to the descriptor file")
        << QByteArray("timestamp,response_ms,status,\"Conc, % w/w\"")
        << "this run writes a column 5 \"Status\" that the log does not have";
    QTest::newRow("a log written with --raw")
        << same + ",Status raw"
        << "the log has a column 6 \"Status raw\" that this run does not write";
    // A quote out of place means that the line cannot be split into fields, so it is rejected as a
    // whole instead of being compared column by column.
    QTest::newRow("not a CSV line at all")
        << QByteArray("{ \"regi\"sters\": [") << "its first line is no CSV header";
}

void TestCtlParts::headerDifference()
{
    QFETCH(QByteArray, logHeader);
    QFETCH(QString, difference);

    const QString found = ::headerDifference(logHeader, {"timestamp", "response_ms", "status",
                                                         "Conc, % w/w", "Status"});
    // The two cases are needed because every string starts with an empty one: without the first,
    // an unexpected difference would pass. Otherwise the beginning is enough, and more text may
    // follow.
    QVERIFY2(difference.isEmpty() ? found.isEmpty() : found.startsWith(difference),
             qPrintable(found));
}

void TestCtlParts::registerJsonValue_data()
{
    QTest::addColumn<float>("value"); // read as a float register
    QTest::addColumn<QJsonValue>("json");

    QTest::newRow("a concentration") << 12.5f << QJsonValue(12.5);
    // The nearest float is not exactly 42.1683464, so simply widening it to double would give a
    // different number. The value must be rounded to nine significant digits first.
    QTest::newRow("as many digits as the log") << 42.1683464f << QJsonValue(42.1683464);
    // JSON has no notation for NaN or the infinities, so these become strings.
    QTest::newRow("a sensor fault: not a number")
        << std::numeric_limits<float>::quiet_NaN() << QJsonValue("nan");
    QTest::newRow("beyond the range")
        << -std::numeric_limits<float>::infinity() << QJsonValue("-inf");
}

void TestCtlParts::registerJsonValue()
{
    QFETCH(float, value);
    QFETCH(QJsonValue, json);

    // The function takes the raw 32 bits of the register, and memcpy obtains them without the
    // undefined behaviour of a pointer cast.
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The second argument selects the reading: 1 for a float, 0 for a signed integer. With 0,
    // 0xfffffff9 is 2^32 - 7 and so stands for -7.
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

    // No times at all must give zeros and not an access to a missing element.
    QTest::newRow("none") << QList<double>{} << 0.0 << 0.0 << 0.0;
    // The input is out of order, so a median taken without sorting would be 1 instead of 3.
    QTest::newRow("odd count") << QList<double>{5, 1, 3} << 1.0 << 3.0 << 5.0;
    // Sorted this is 1, 2, 4, 8, and the median is the mean of the middle two, (2 + 4) / 2 = 3.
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
    // Two choices, low or high word first and low or high byte first, make four names. The loops
    // check that each leads back to its own position.
    QCOMPARE(bytePositionNames().size(), 4);
    for (bool lowWord : {false, true})
        for (bool lowByte : {false, true})
            QVERIFY(bytePositionNamed(bytePositionName(lowWord, lowByte))
                    == bytePositionFor(lowWord, lowByte));
    // An unknown name must give no position rather than fall back to a default order, which would
    // silently yield wrong register values.
    QVERIFY(!bytePositionNamed(QStringLiteral("big-endian")));
}

// Creates no application object, which is enough as long as nothing tested here needs an event
// loop.
QTEST_APPLESS_MAIN(TestCtlParts)
#include "tst_ctlparts.moc"
