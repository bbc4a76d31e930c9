// What a read of the registers comes to: its values as JSON, the named word
// orders, and the response-time summary.
#include "registers/bytepositionname.h"
#include "registers/descriptorread.h"
#include "registers/responsetimes.h"

#include <QJsonValue>
#include <QTest>

#include <cstring>

class TestCtlRegisterReads : public QObject
{
    Q_OBJECT

private slots:
    void registerJsonValue_data();
    void registerJsonValue();
    void responseTimes_data();
    void responseTimes();
    void wordOrdersRoundTrip();
};

void TestCtlRegisterReads::registerJsonValue_data()
{
    QTest::addColumn<float>("value"); // read as a float register
    QTest::addColumn<QJsonValue>("json");

    QTest::newRow("a concentration") << 12.5f << QJsonValue(12.5);
    // Widened to double, the nearest float shows as about 42.168346405; the value expected stops
    // at nine significant digits.
    QTest::newRow("as many digits as the log") << 42.1683464f << QJsonValue(42.1683464);
    // A JSON number cannot be NaN or infinite, so such a reading is expected as a string.
    QTest::newRow("a sensor fault: not a number")
        << std::numeric_limits<float>::quiet_NaN() << QJsonValue("nan");
    QTest::newRow("beyond the range")
        << -std::numeric_limits<float>::infinity() << QJsonValue("-inf");
}

void TestCtlRegisterReads::registerJsonValue()
{
    QFETCH(float, value);
    QFETCH(QJsonValue, json);

    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The 1 selects the float reading and the 0 further down the signed integer one.
    QCOMPARE(::registerJsonValue(bits, 1), json);
    // A signed integer register is its number, exactly.
    QCOMPARE(::registerJsonValue(0xfffffff9u, 0), QJsonValue(-7));
}

void TestCtlRegisterReads::responseTimes_data()
{
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("maximum");

    // An empty list is valid input and gives zeros.
    QTest::newRow("none") << QList<double>{} << 0.0 << 0.0 << 0.0;
    QTest::newRow("odd count") << QList<double>{5, 1, 3} << 1.0 << 3.0 << 5.0;
    // The input is not sorted: in order it is 1, 2, 4, 8, and the median is halfway between 2 and
    // 4.
    QTest::newRow("even count") << QList<double>{4, 1, 2, 8} << 1.0 << 3.0 << 8.0;
}

void TestCtlRegisterReads::responseTimes()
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

void TestCtlRegisterReads::wordOrdersRoundTrip()
{
    QCOMPARE(bytePositionNames().size(), 4);
    // Walks all four flag pairs; a pair whose name led back to another pair's position would fail
    // here.
    for (bool lowWord : {false, true})
        for (bool lowByte : {false, true})
            QVERIFY(bytePositionNamed(bytePositionName(lowWord, lowByte))
                    == bytePositionFor(lowWord, lowByte));
    QVERIFY(!bytePositionNamed(QStringLiteral("big-endian")));
}

// No application object is created, so the functions tested here have to work without an event
// loop.
QTEST_APPLESS_MAIN(TestCtlRegisterReads)
#include "tst_ctlregisterreads.moc"
