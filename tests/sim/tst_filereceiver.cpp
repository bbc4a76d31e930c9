// The simulator's file reception: what reaches the target directory, and what
// never does.
#include "filereceiver.h"

#include <QtTest>

namespace {
// The datagram is one kind byte, the payload's size as two bytes with the high one first, then the
// payload. A 501-byte chunk is 0x01F5 long, so its header ends in 01 F5. Two bytes hold sizes up
// to 65535; a longer payload would get a header that no longer matches it.
QByteArray withLength(char kind, const QByteArray &payload)
{
    return QByteArray(1, kind) + char(payload.size() >> 8) + char(payload.size() & 0xFF) + payload;
}
// Kinds 17 and 21 are the 0x11 and 0x15 that open the hand-written hex rows below; change them
// together.
QByteArray start(const QByteArray &path) { return withLength(17, path); }
QByteArray data(const QByteArray &chunk) { return withLength(21, chunk); }

const QByteArray SoftwareTarget = "/home/Converter_new";

// A file that can't be opened yields "<missing>" rather than an empty array, so an absent target
// can't pass for the empty file that one of the commit rows expects.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

class TestFileReceiver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void storesOnlyTheTwoTargets_data();
    void storesOnlyTheTwoTargets();
    void refusesMalformedSteps_data();
    void refusesMalformedSteps();
    void replacesTheTargetOnlyOnCommit_data();
    void replacesTheTargetOnlyOnCommit();

private:
    std::unique_ptr<QTemporaryDir> directory;
};

// Qt Test calls this before each data row, so no row sees what another stored. Assigning the new
// directory destroys the previous one, which removes it from disk with its contents.
void TestFileReceiver::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
}

void TestFileReceiver::storesOnlyTheTwoTargets_data()
{
    QTest::addColumn<QByteArray>("datagram");
    // An empty name marks a row that must be refused; the test derives both the expected return
    // values and the expected directory listing from it.
    QTest::addColumn<QString>("storedAs");

    QTest::newRow("software") << start(SoftwareTarget) << "Converter_new";
    QTest::newRow("factory-reset tool") << start("/home/ConvFactRes_new") << "ConvFactRes_new";
    QTest::newRow("any other absolute path") << start("/etc/passwd") << QString();
    QTest::newRow("a path climbing out") << start("/home/Converter_new/../../x") << QString();
    QTest::newRow("the bare name") << start("Converter_new") << QString();
    // The NUL is part of the payload and is counted in the length field, 20 instead of 19, so the
    // datagram is well formed and the path alone is at fault.
    QTest::newRow("a target with a trailing NUL") << start(SoftwareTarget + '\0') << QString();
    // 0x12 is 18, while the path has 19 bytes.
    QTest::newRow("length field one short")
        << QByteArray::fromHex("110012") + SoftwareTarget << QString();
    // The kind byte and half of the length field.
    QTest::newRow("header only") << QByteArray::fromHex("1100") << QString();
}

void TestFileReceiver::storesOnlyTheTwoTargets()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, storedAs);

    FileReceiver receiver(directory->path());
    QCOMPARE(receiver.start(datagram), !storedAs.isEmpty());
    // The chain stops at the first refusal. After a refused start, one of the later steps must
    // fail too, so a receiver that turned the path down but went on taking data would be caught.
    const bool accepted = receiver.append(data("abc")) && receiver.end()
                          && receiver.commit() == FileReceiver::Commit::Committed;
    QCOMPARE(accepted, !storedAs.isEmpty());

    const QStringList expected = storedAs.isEmpty() ? QStringList() : QStringList{storedAs};
    // Hidden files are listed as well, so a leftover whose name starts with a dot also fails the
    // comparison.
    QCOMPARE(QDir(directory->path()).entryList(QDir::Files | QDir::Hidden), expected);
    if (!storedAs.isEmpty())
        QCOMPARE(readAll(directory->filePath(storedAs)), QByteArray("abc"));
}

void TestFileReceiver::refusesMalformedSteps_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<bool>("accepted");

    // The length field is right in this row and the next, so the two differ only in size: 500
    // bytes is the largest chunk accepted.
    QTest::newRow("500 bytes") << data(QByteArray(500, 'x')) << true;
    QTest::newRow("501 bytes") << data(QByteArray(501, 'x')) << false;
    QTest::newRow("empty chunk") << data(QByteArray()) << false;
    // The field says 3 and two bytes follow; the next row says 1 for the same two.
    QTest::newRow("length field longer than the chunk")
        << QByteArray::fromHex("150003") + "ab" << false;
    QTest::newRow("length field shorter than the chunk")
        << QByteArray::fromHex("150001") + "ab" << false;
    QTest::newRow("no length field") << QByteArray::fromHex("15") << false;
}

void TestFileReceiver::refusesMalformedSteps()
{
    QFETCH(QByteArray, chunk);
    QFETCH(bool, accepted);

    FileReceiver receiver(directory->path());
    // Before a start even the well-formed 500-byte chunk must be refused, and so must an end. The
    // start that follows must still succeed, so these refusals may not leave the receiver stuck.
    QVERIFY(!receiver.append(chunk));
    QVERIFY(!receiver.end());
    QVERIFY(receiver.start(start(SoftwareTarget)));
    QCOMPARE(receiver.append(chunk), accepted);
}

void TestFileReceiver::replacesTheTargetOnlyOnCommit_data()
{
    using Commit = FileReceiver::Commit;
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("stored");
    // The result of the last commit in the row, or -1 if the row has none.
    QTest::addColumn<int>("lastCommit");

    const QByteArray old = "old";
    QTest::newRow("complete transfer") << QStringList{"start", "one", "two", "end", "commit"}
                                       << QByteArray("onetwo") << int(Commit::Committed);
    QTest::newRow("empty file") << QStringList{"start", "end", "commit"} << QByteArray()
                                << int(Commit::Committed);
    QTest::newRow("no end") << QStringList{"start", "one", "commit"} << old
                            << int(Commit::Unfinished);
    QTest::newRow("no commit") << QStringList{"start", "one", "end"} << old << -1;
    QTest::newRow("nothing started")
        << QStringList{"one", "end", "commit"} << old << int(Commit::NothingPending);
    // The late chunk is dropped without spoiling the finished transfer, which commits as "one".
    QTest::newRow("no data after the end") << QStringList{"start", "one", "end", "two", "commit"}
                                           << QByteArray("one") << int(Commit::Committed);
    QTest::newRow("a new start discards the old transfer")
        << QStringList{"start", "one", "end", "start", "two", "end", "commit"} << QByteArray("two")
        << int(Commit::Committed);
    // The first commit's result is overwritten by the second's, hence Unfinished, while the stored
    // content still comes from the first.
    QTest::newRow("a later unfinished transfer keeps the committed file")
        << QStringList{"start", "one", "end", "commit", "start", "two", "commit"}
        << QByteArray("one") << int(Commit::Unfinished);
}

void TestFileReceiver::replacesTheTargetOnlyOnCommit()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, stored);
    QFETCH(int, lastCommit);

    const QString target = directory->filePath("Converter_new");
    {
        // The inner block closes the file, so "old" is on disk before the receiver touches the
        // directory.
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
    }
    int committed = -1;
    {
        // The receiver is destroyed at the end of this block, before the directory is checked, so
        // rows that stop without a commit also test what its destructor leaves behind.
        FileReceiver receiver(directory->path());
        for (const QString &step : steps) {
            // The results of start, append and end are ignored because several rows contain steps
            // that get refused; the stored file and the last commit decide. A step with any other
            // name is sent as a chunk holding that name.
            if (step == "start")
                receiver.start(start(SoftwareTarget));
            else if (step == "end")
                receiver.end();
            else if (step == "commit")
                committed = int(receiver.commit());
            else
                receiver.append(data(step.toLatin1()));
        }
    }
    QCOMPARE(committed, lastCommit);
    QCOMPARE(readAll(target), stored);
    // No temporary file outlives the receiver.
    QCOMPARE(QDir(directory->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Converter_new"});
}

QTEST_GUILESS_MAIN(TestFileReceiver)
#include "tst_filereceiver.moc"
