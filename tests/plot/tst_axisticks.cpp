// Round ticks: values at 1, 2 or 5 times a power of ten (whole for
// whole-number registers), written plainly up to six significant digits and
// in engineering notation beyond; times at round seconds, minutes, hours or
// days of UTC or the local clock, no more than their labels leave room for.
#include "plot/axisticks.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

// Judges ticks by the text they produce, so that position, count and number format are checked
// together. Each method ending in _data fills a table whose columns the test of the same name
// fetches by name, once per row. values() passes a range through valueTicks() and writes the ticks
// in the format that comes back with them, while valueTexts() builds a format itself to reach
// cases of rounding. times() is the one test with state outside its row: it sets the TZ
// environment variable and clears it again.
class tst_AxisTicks : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void valueTexts_data();
    void valueTexts();
    void times_data();
    void times();
};

void tst_AxisTicks::values_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // An upper bound, not a target: a row may expect fewer ticks when the next finer step would
    // give too many.
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<bool>("wholeNumbers");
    QTest::addColumn<QStringList>("expected");

    // Seven ticks fit the limit of 8; steps of 0.2 would give fifteen, from 40.6 to 43.4.
    QTest::newRow("concentration, steps of 0.5")
        << 40.41 << 43.59 << 8 << false
        << QStringList{"40.5", "41.0", "41.5", "42.0", "42.5", "43.0", "43.5"};
    // The same range as above: the seven ticks at 0.5 exceed 4, so the step grows to 1.
    QTest::newRow("fewer room, steps of 1")
        << 40.41 << 43.59 << 4 << false << QStringList{"41", "42", "43"};
    QTest::newRow("around zero, no minus zero")
        << -0.5 << 0.5 << 3 << false << QStringList{"-0.5", "0.0", "0.5"};
    QTest::newRow("large values, steps of 2000")
        << 1234.0 << 9876.0 << 5 << false << QStringList{"2000", "4000", "6000", "8000"};
    QTest::newRow("small values, steps of 0.0002")
        << 0.00101 << 0.00189 << 5 << false << QStringList{"0.0012", "0.0014", "0.0016", "0.0018"};
    // With low equal to high there is no span to divide, and the list must be empty even though
    // 1.0 is itself a round value.
    QTest::newRow("an empty range has none") << 1.0 << 1.0 << 5 << false << QStringList{};
    // The limit of 8 would allow six ticks at steps of 0.2, so this row depends on wholeNumbers to
    // keep the step at 1.
    QTest::newRow("a status from 0 to 1: whole ticks only")
        << -0.06 << 1.06 << 8 << true << QStringList{"0", "1"};
    QTest::newRow("a count from 0 to 4: every whole number")
        << -0.24 << 4.24 << 8 << true << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("huge values: engineering notation")
        << 1.1e36 << 1.9e36 << 5 << false << QStringList{"1.2e36", "1.4e36", "1.6e36", "1.8e36"};
    // The step of 0.05e9 sets the decimals: every label has two, so 2.00e9 keeps its zeros and
    // lines up with 2.05e9.
    QTest::newRow("a counter beyond six digits: engineering")
        << 2.0e9 << 2.15e9 << 4 << false << QStringList{"2.00e9", "2.05e9", "2.10e9", "2.15e9"};
    QTest::newRow("six digits stay plain")
        << 123400.0 << 123600.0 << 3 << false << QStringList{"123400", "123500", "123600"};
    // The exponent stays a multiple of three, hence 100e-9 and not 1e-7.
    QTest::newRow("tiny values: engineering")
        << 0.5e-7 << 4.5e-7 << 5 << false << QStringList{"100e-9", "200e-9", "300e-9", "400e-9"};
}

void tst_AxisTicks::values()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, maxCount);
    QFETCH(bool, wholeNumbers);
    // The format belongs to the whole set of ticks, which is why the labels must be written with
    // ticks.format and not one chosen per value.
    const ValueTicks ticks = valueTicks(low, high, maxCount, wholeNumbers);
    QStringList labels;
    for (double value : ticks.values)
        labels << valueText(value, ticks.format);
    QFETCH(QStringList, expected);
    QCOMPARE(labels, expected);
}

void tst_AxisTicks::valueTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("largest");
    // Power of ten of the last digit shown: -2 asks for hundredths, 5 for hundreds of thousands.
    QTest::addColumn<int>("lastDigit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("statistics a digit finer than ticks of 0.5") << 64.2005 << 66.0 << -2 << "64.20";
    QTest::newRow("a whole median keeps its decimals") << 65.0 << 66.0 << -2 << "65.00";
    // lastDigit 2 would round to hundreds and give 1200; plain numbers keep their units.
    QTest::newRow("whole numbers are never rounded to tens") << 1234.0 << 9876.0 << 2 << "1234";
    // Rounded to 0.1e6 the value becomes 1000.0e6, so the exponent has to move up to 9 after
    // rounding. The last digit is still 10^5, which leaves four decimals in 1.0000e9.
    QTest::newRow("rounding up carries into the next power") << 999.96e6 << 2e9 << 5 << "1.0000e9";
    QTest::newRow("negative engineering") << -2.5e-6 << 3e-6 << -7 << "-2.5e-6";
    QTest::newRow("zero in engineering") << 0.0 << 1e12 << 9 << "0";
}

void tst_AxisTicks::valueTexts()
{
    QFETCH(double, value);
    QFETCH(double, largest);
    QFETCH(int, lastDigit);
    QTEST(valueText(value, valueFormat(largest, lastDigit)), "expected");
}

void tst_AxisTicks::times_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("width");
    QTest::addColumn<QByteArray>("zone"); // empty: UTC
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a night in Berlin, local hours")
        << "2026-12-14T22:00:00.000Z"
        << "2026-12-15T06:00:00.000Z" << 400.0 << QByteArray("Europe/Berlin")
        << QStringList{"00:00", "02:00", "04:00", "06:00"};
    // The span starts at 03:30 local time. Ticks counted in whole UTC hours would land on half
    // hours here.
    QTest::newRow("half-hour zone: ticks on local hours")
        << "2026-12-14T22:00:00.000Z"
        << "2026-12-15T02:00:00.000Z" << 400.0 << QByteArray("Asia/Kolkata")
        << QStringList{"04:00", "05:00", "06:00", "07:00"};
    // The clock jumps from 02:00 to 03:00 at 01:00 UTC, so no 02:00 label exists and 01:00 and
    // 03:00 are one real hour apart.
    QTest::newRow("summer time begins: round hours on both sides")
        << "2026-03-29T00:00:00.000Z"
        << "2026-03-29T04:00:00.000Z" << 400.0 << QByteArray("Europe/Berlin")
        << QStringList{"01:00", "03:00", "04:00", "05:00", "06:00"};
    QTest::newRow("a minute and a half: every 15 s")
        << "2026-12-14T17:20:03.250Z"
        << "2026-12-14T17:21:33.000Z" << 800.0 << QByteArray()
        << QStringList{"17:20:15", "17:20:30", "17:20:45", "17:21:00", "17:21:15", "17:21:30"};
    QTest::newRow("a night: every hour") << "2026-12-14T22:00:00.000Z"
                                         << "2026-12-15T06:00:00.000Z" << 900.0 << QByteArray()
                                         << QStringList{"22:00", "23:00", "00:00", "01:00", "02:00",
                                                        "03:00", "04:00", "05:00", "06:00"};
    // Hourly ticks would be 50 pixels apart, too tight for labels of 35 pixels, while the 900
    // pixels of the row above leave 112.
    QTest::newRow("a night, narrow: every 2 hours")
        << "2026-12-14T22:00:00.000Z"
        << "2026-12-15T06:00:00.000Z" << 400.0 << QByteArray()
        << QStringList{"22:00", "00:00", "02:00", "04:00", "06:00"};
    // The span starts at noon, so the first midnight inside it is that of the 15th.
    QTest::newRow("four days: dates")
        << "2026-12-14T12:00:00.000Z"
        << "2026-12-18T12:00:00.000Z" << 900.0 << QByteArray()
        << QStringList{"2026-12-15", "2026-12-16", "2026-12-17", "2026-12-18"};
    QTest::newRow("two seconds: tenths")
        << "2026-12-14T17:20:00.000Z"
        << "2026-12-14T17:20:02.000Z" << 800.0 << QByteArray()
        << QStringList{"00.000", "00.200", "00.400", "00.600", "00.800", "01.000",
                       "01.200", "01.400", "01.600", "01.800", "02.000"};
}

void tst_AxisTicks::times()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, width);
    QFETCH(QByteArray, zone);
    if (!zone.isEmpty())
        qputenv("TZ", zone);
    // Runs however the row ends, also when QCOMPARE returns early, so that a zone does not leak
    // into the next row.
    const auto restoreZone = qScopeGuard([] { qunsetenv("TZ"); });
    // A fixed 7 pixels per character stands in for a font.
    const auto labelWidth = [](const QString &label) { return 7.0 * double(label.size()); };
    // The rows give their times with a Z, so the two ends are the same instants whatever TZ says;
    // the zone only decides where ticks fall and how they read.
    const QList<TimeTick> ticks =
        timeTicks(QDateTime::fromString(from, Qt::ISODateWithMs).toMSecsSinceEpoch(),
                  QDateTime::fromString(to, Qt::ISODateWithMs).toMSecsSinceEpoch(), width,
                  labelWidth, zone.isEmpty() ? Qt::UTC : Qt::LocalTime);
    QStringList labels;
    for (const TimeTick &tick : ticks)
        labels << tick.label;
    QFETCH(QStringList, expected);
    QCOMPARE(labels, expected);
}

QTEST_APPLESS_MAIN(tst_AxisTicks)
#include "tst_axisticks.moc"
