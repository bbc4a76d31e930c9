// The simulator's demo registers: the plant pace over whole nights, read once
// a second as `quorvelctl registers --every 1` would log them, and both paces
// publishing what examples/registers.json describes.
#include "modbus/demoregisters.h"
#include "modbus/descriptorfile.h"
#include "modbus/descriptorparser.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
constexpr qint64 Second = 1000;
constexpr qint64 Hour = 3600 * Second;
constexpr int Concentration = 0;
constexpr int Temperature = 1;
constexpr int Status = 2;

// One register over the eight hours from `fromHours`, once a second.
QList<double> night(int fromHours, int index)
{
    QList<double> values;
    for (qint64 ms = fromHours * Hour; ms < (fromHours + 8) * Hour; ms += Second)
        values.append(demoRegisters(ms, DemoPace::Plant).at(index).value);
    return values;
}

// The mean of each whole minute: the noise averages out, a step stays.
QList<double> minuteMeans(const QList<double> &values)
{
    QList<double> means;
    for (qsizetype k = 0; k + 60 <= values.size(); k += 60)
        means.append(std::accumulate(values.begin() + k, values.begin() + k + 60, 0.0) / 60);
    return means;
}
} // namespace

class tst_DemoRegisters : public QObject
{
    Q_OBJECT

private slots:
    void plantValuesLookLikeAProcess_data();
    void plantValuesLookLikeAProcess();
    void plantStatusChangesRarely_data();
    void plantStatusChangesRarely();
    void registersAsTheExampleFileDescribes_data();
    void registersAsTheExampleFileDescribes();
};

void tst_DemoRegisters::plantValuesLookLikeAProcess_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("fromHours");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    QTest::newRow("concentration, first night") << Concentration << 0 << 39.0 << 45.0;
    QTest::newRow("concentration, a night days later") << Concentration << 100 << 39.0 << 45.0;
    QTest::newRow("temperature, first night") << Temperature << 0 << 63.0 << 68.0;
    QTest::newRow("temperature, a night days later") << Temperature << 100 << 63.0 << 68.0;
}

// Within plausible bounds; a little noise on every read but no jump from one
// read to the next; a recipe step or heat excursion that moves the level by
// more than half a unit within two minutes, a few times and not all night.
void tst_DemoRegisters::plantValuesLookLikeAProcess()
{
    QFETCH(int, index);
    QFETCH(int, fromHours);
    QFETCH(double, low);
    QFETCH(double, high);

    const QList<double> values = night(fromHours, index);
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    QVERIFY2(*lowest >= low && *highest <= high,
             qPrintable(QStringLiteral("%1 to %2").arg(*lowest).arg(*highest)));

    // Noise turns the reads up and down; drift alone would hardly ever.
    qsizetype reversals = 0;
    double largestReadToRead = 0;
    for (qsizetype k = 1; k < values.size(); ++k) {
        const double move = values[k] - values[k - 1];
        reversals += k > 1 && move * (values[k - 1] - values[k - 2]) < 0;
        largestReadToRead = std::max(largestReadToRead, std::abs(move));
    }
    QVERIFY2(reversals > values.size() / 3, qPrintable(QString::number(reversals)));
    QVERIFY2(largestReadToRead < 0.3, qPrintable(QString::number(largestReadToRead)));

    const QList<double> minutes = minuteMeans(values);
    qsizetype moving = 0;
    for (qsizetype k = 2; k < minutes.size(); ++k)
        moving += std::abs(minutes[k] - minutes[k - 2]) > 0.6;
    QVERIFY2(moving >= 2 && moving < minutes.size() / 20, qPrintable(QString::number(moving)));
}

void tst_DemoRegisters::plantStatusChangesRarely_data()
{
    QTest::addColumn<int>("fromHours");

    QTest::newRow("first night") << 0;
    QTest::newRow("a night days later") << 96;
}

// Measuring nearly all night, cleaning the prism for minutes at a time, and
// one fault in each eight hours since the simulator started.
void tst_DemoRegisters::plantStatusChangesRarely()
{
    QFETCH(int, fromHours);

    const QList<double> status = night(fromHours, Status);
    QCOMPARE(status.first(), 0.0);
    QVERIFY(std::all_of(status.begin(), status.end(),
                        [](double code) { return code == 0 || code == 1 || code == 3; }));
    QVERIFY(status.count(0.0) > status.size() * 9 / 10);

    qsizetype changes = 0;
    qsizetype faults = 0;
    qsizetype cleaning = 0;
    qsizetype longestCleaning = 0;
    for (qsizetype k = 1; k < status.size(); ++k) {
        changes += status[k] != status[k - 1];
        faults += status[k] == 3 && status[k - 1] != 3;
        cleaning = status[k] == 1 ? cleaning + 1 : 0;
        longestCleaning = std::max(longestCleaning, cleaning);
    }
    QVERIFY2(changes >= 4 && changes <= 14, qPrintable(QString::number(changes)));
    QCOMPARE(faults, 1);
    QVERIFY2(longestCleaning >= 120, qPrintable(QString::number(longestCleaning)));
}

void tst_DemoRegisters::registersAsTheExampleFileDescribes_data()
{
    QTest::addColumn<DemoPace>("pace");

    QTest::newRow("plant") << DemoPace::Plant;
    QTest::newRow("fast") << DemoPace::Fast;
}

void tst_DemoRegisters::registersAsTheExampleFileDescribes()
{
    QFETCH(DemoPace, pace);

    const QList<RegisterDescriptor> described =
        parseRegisterDescriptors(readDescriptorFileText(EXAMPLES_DIR "/registers.json"));
    const QList<RegisterDescriptor> served = demoRegisters(0, pace);
    QCOMPARE(served.size(), described.size());
    for (qsizetype k = 0; k < served.size(); ++k) {
        QCOMPARE(served[k].source, described[k].source);
        QCOMPARE(served[k].address, described[k].address);
        QCOMPARE(served[k].type, described[k].type);
    }
}

QTEST_APPLESS_MAIN(tst_DemoRegisters)
#include "tst_demoregisters.moc"
