// How the reads of a file being sent are judged against its size at open.
#include "update/filesendcount.h"

#include <QtTest>

// Lets QtTest keep the list of read sizes as a column of the data table.
Q_DECLARE_METATYPE(QList<qint64>)

namespace {
// Words for the verdicts, so a failed comparison prints "shrunk" rather than a number.
QString name(FileSendCount::Read read)
{
    switch (read) {
    case FileSendCount::Read::Chunk:
        return "chunk";
    case FileSendCount::Read::End:
        return "end";
    case FileSendCount::Read::Failed:
        return "failed";
    case FileSendCount::Read::Shrunk:
        return "shrunk";
    case FileSendCount::Read::Grown:
        return "grown";
    }
    return QString();
}
} // namespace

class TestFileSendCount : public QObject
{
    Q_OBJECT

private slots:
    void readsJudgedAgainstTheSize_data();
    void readsJudgedAgainstTheSize();
};

void TestFileSendCount::readsJudgedAgainstTheSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QList<qint64>>("reads"); // bytes each read gave, -1 an error
    QTest::addColumn<QStringList>("verdicts");

    QTest::newRow("empty file ends at once") << qint64(0) << QList<qint64>{0} << QStringList{"end"};
    // After 500 bytes 1 is left, and after the next read none, so the empty read is a proper end.
    QTest::newRow("501 bytes: 500, 1, end")
        << qint64(501) << QList<qint64>{500, 1, 0} << QStringList{"chunk", "chunk", "end"};
    QTest::newRow("ends before its size")
        << qint64(1000) << QList<qint64>{500, 0} << QStringList{"chunk", "shrunk"};
    // A short read is no fault in itself; the empty read is, with 500 + 200 = 700 of 1000 bytes
    // seen.
    QTest::newRow("a short read, then the end")
        << qint64(1000) << QList<qint64>{500, 200, 0} << QStringList{"chunk", "chunk", "shrunk"};
    QTest::newRow("more after its size")
        << qint64(500) << QList<qint64>{500, 1} << QStringList{"chunk", "grown"};
    // Only 1 byte is left when 2 arrive, so the file has grown although the read itself is short.
    QTest::newRow("a last read longer than what is left")
        << qint64(501) << QList<qint64>{500, 2} << QStringList{"chunk", "grown"};
    QTest::newRow("a grown empty file") << qint64(0) << QList<qint64>{3} << QStringList{"grown"};
    // An error is told apart from an early end, though 500 bytes are outstanding in both cases.
    QTest::newRow("read error") << qint64(1000) << QList<qint64>{500, -1}
                                << QStringList{"chunk", "failed"};
}

void TestFileSendCount::readsJudgedAgainstTheSize()
{
    QFETCH(qint64, size);
    QFETCH(QList<qint64>, reads);
    QFETCH(QStringList, verdicts);

    // One counter judges all reads of a row, since each verdict depends on the bytes counted
    // before it.
    FileSendCount count(size);
    QStringList judged;
    for (const qint64 read : reads)
        judged << name(count.judge(read));
    QCOMPARE(judged, verdicts);
    // Only a proper end promises that nothing is left to send.
    if (verdicts.last() == "end")
        QCOMPARE(count.unsent(), qint64(0));
}

QTEST_APPLESS_MAIN(TestFileSendCount)
#include "tst_filesendcount.moc"
