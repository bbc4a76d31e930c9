// Round ticks: values at 1, 2 or 5 times a power of ten, times at round
// seconds, minutes, hours or days, no more than their labels leave room for.
#include "plot/axisticks.h"

#include <QDateTime>
#include <QTest>

class tst_AxisTicks : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void times_data();
    void times();
};

void tst_AxisTicks::values_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("concentration, steps of 0.5")
        << 40.41 << 43.59 << 8
        << QStringList{"40.5", "41.0", "41.5", "42.0", "42.5", "43.0", "43.5"};
    QTest::newRow("fewer room, steps of 1") << 40.41 << 43.59 << 4 << QStringList{"41", "42", "43"};
    QTest::newRow("around zero, no minus zero")
        << -0.5 << 0.5 << 3 << QStringList{"-0.5", "0.0", "0.5"};
    QTest::newRow("large values, steps of 2000")
        << 1234.0 << 9876.0 << 5 << QStringList{"2000", "4000", "6000", "8000"};
    QTest::newRow("small values, steps of 0.0002")
        << 0.00101 << 0.00189 << 5 << QStringList{"0.0012", "0.0014", "0.0016", "0.0018"};
    QTest::newRow("an empty range has none") << 1.0 << 1.0 << 5 << QStringList{};
}

void tst_AxisTicks::values()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, maxCount);
    const ValueTicks ticks = valueTicks(low, high, maxCount);
    QStringList labels;
    for (double value : ticks.values)
        labels << valueTickLabel(value, ticks.decimals);
    QFETCH(QStringList, expected);
    QCOMPARE(labels, expected);
}

void tst_AxisTicks::times_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("width");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a minute and a half: every 15 s")
        << "2026-12-14T17:20:03.250Z"
        << "2026-12-14T17:21:33.000Z" << 800.0
        << QStringList{"17:20:15", "17:20:30", "17:20:45", "17:21:00", "17:21:15", "17:21:30"};
    QTest::newRow("a night: every hour") << "2026-12-14T22:00:00.000Z"
                                         << "2026-12-15T06:00:00.000Z" << 900.0
                                         << QStringList{"22:00", "23:00", "00:00", "01:00", "02:00",
                                                        "03:00", "04:00", "05:00", "06:00"};
    QTest::newRow("a night, narrow: every 2 hours")
        << "2026-12-14T22:00:00.000Z"
        << "2026-12-15T06:00:00.000Z" << 400.0
        << QStringList{"22:00", "00:00", "02:00", "04:00", "06:00"};
    QTest::newRow("four days: dates")
        << "2026-12-14T12:00:00.000Z"
        << "2026-12-18T12:00:00.000Z" << 900.0
        << QStringList{"2026-12-15", "2026-12-16", "2026-12-17", "2026-12-18"};
    QTest::newRow("two seconds: tenths")
        << "2026-12-14T17:20:00.000Z"
        << "2026-12-14T17:20:02.000Z" << 800.0
        << QStringList{"00.000", "00.200", "00.400", "00.600", "00.800", "01.000",
                       "01.200", "01.400", "01.600", "01.800", "02.000"};
}

void tst_AxisTicks::times()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, width);
    // A fixed 7 pixels per character stands in for a font.
    const auto labelWidth = [](const QString &label) { return 7.0 * double(label.size()); };
    const QList<TimeTick> ticks =
        timeTicks(QDateTime::fromString(from, Qt::ISODateWithMs).toMSecsSinceEpoch(),
                  QDateTime::fromString(to, Qt::ISODateWithMs).toMSecsSinceEpoch(), width,
                  labelWidth);
    QStringList labels;
    for (const TimeTick &tick : ticks)
        labels << tick.label;
    QFETCH(QStringList, expected);
    QCOMPARE(labels, expected);
}

QTEST_APPLESS_MAIN(tst_AxisTicks)
#include "tst_axisticks.moc"
