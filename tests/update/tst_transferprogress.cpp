// The progress shown while a file is sent.
#include "update/transferprogress.h"

#include <QtTest>

// Tabulates the percentage shown for a file's size and its bytes still unread. The rows fit one
// rule: the sent share in whole percent, rounded down, and less one from 2 percent up, so that
// sending alone never shows 100.
class TestTransferProgress : public QObject
{
    Q_OBJECT

private slots:
    void progress_data();
    void progress();
};

void TestTransferProgress::progress_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<int>("expected");

    // 500 of 1001 bytes are 49.95 percent, cut to 49 and shown as 48.
    QTest::newRow("1001 bytes, first chunk") << qint64(1001) << qint64(501) << 48;
    QTest::newRow("1001 bytes, second chunk") << qint64(1001) << qint64(1) << 98;
    QTest::newRow("1001 bytes, last chunk: capped at 99") << qint64(1001) << qint64(0) << 99;
    QTest::newRow("below 1 percent stays 0") << qint64(1000) << qint64(999) << 0;
    QTest::newRow("exactly 1 percent stays 1") << qint64(100) << qint64(99) << 1;
    QTest::newRow("2 percent shows 1") << qint64(100) << qint64(98) << 1;
    // 2 of 3 bytes are 66.7 percent, cut to 66 and shown as 65; rounding would show 66.
    QTest::newRow("fraction truncated before the cap") << qint64(3) << qint64(1) << 65;
    QTest::newRow("half of 500000000 shows 49") << qint64(500000000) << qint64(250000000) << 49;
    // 1000000000 * 100 is beyond a 32-bit integer.
    QTest::newRow("all of 1000000000 needs 64 bits") << qint64(1000000000) << qint64(0) << 99;
    QTest::newRow("first chunk of 1000000000") << qint64(1000000000) << qint64(999999500) << 0;
    // A size of 0 must not become a divisor.
    QTest::newRow("a device reporting no size") << qint64(0) << qint64(0) << 0;
}

void TestTransferProgress::progress()
{
    QFETCH(qint64, size);
    QFETCH(qint64, unread);
    QFETCH(int, expected);
    QCOMPARE(transferProgress(size, unread), expected);
}

QTEST_APPLESS_MAIN(TestTransferProgress)
#include "tst_transferprogress.moc"
