// The waits between a command's steps: a schedule that is already late never
// turns into a wait without end, and Ctrl-C ends any wait at once.
#include "interruption.h"

#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <thread>

class TestCtlWaits : public QObject
{
    Q_OBJECT

private slots:
    void lateScheduleGoesOnAtOnce_data();
    void lateScheduleGoesOnAtOnce();
    void interruptionEndsALongWait();
};

void TestCtlWaits::lateScheduleGoesOnAtOnce_data()
{
    QTest::addColumn<qint64>("milliseconds");

    // -1 ms is what a read that ends exactly 1 ms late leaves of its period.
    QTest::newRow("1 ms late") << qint64(-1);
    QTest::newRow("on time to the millisecond") << qint64(0);
    QTest::newRow("a whole period late") << qint64(-1000);
    QTest::newRow("the most negative wait") << std::numeric_limits<qint64>::min();
}

void TestCtlWaits::lateScheduleGoesOnAtOnce()
{
    QFETCH(qint64, milliseconds);

    QElapsedTimer clock;
    clock.start();
    sleepUnlessInterrupted(milliseconds);
    // Generous for a loaded machine; a hang is what this catches.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

void TestCtlWaits::interruptionEndsALongWait()
{
    catchInterruption();
    std::thread interrupter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::raise(SIGINT);
    });
    QElapsedTimer clock;
    clock.start();
    sleepUnlessInterrupted(60 * 60 * 1000);
    interrupter.join();
    QVERIFY(interrupted());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_APPLESS_MAIN(TestCtlWaits)
#include "tst_ctlwaits.moc"
