// The datagrams of a transfer as a scripted Converter on loopback sees them,
// for what converter-sim cannot script: acknowledgements sent at will and
// files too large to send whole.
#include "openfiledialog.h"
#include "tests/support/linktestsupport.h"

#include <QTemporaryDir>

namespace {
// A datagram of the kind byte alone, which is the whole of a request or acknowledgement that
// carries no data.
QByteArray kind(Peer::Kind kind) { return QByteArray(1, char(kind)); }
// Built with its explicit size, so the tag's length does not depend on a terminating zero.
const QByteArray Tag(Peer::FinishTag.data(), int(Peer::FinishTag.size()));
} // namespace

// Each test plays the Converter by hand: it reads the window's next request, compares its bytes
// and decides when, and how often, to acknowledge. startUpdate brings the window to the point
// where the start is acknowledged, the test then scripts the chunks, and endTransfer plays the
// closing exchange.
class TestTransferWire : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void datagramsInOrder();
    void duplicatedAckSendsTwoChunks();
    void repliesNoStepWaitsForSendNothing_data();
    void repliesNoStepWaitsForSendNothing();
    void sizeLimit_data();
    void sizeLimit();

private:
    // A file of `size` bytes, sparse beyond what is written.
    QString chosenFile(qint64 size, const QByteArray &start = QByteArray());
    void startUpdate(WindowUnderTest &w, ScriptedConverter &converter, const QString &fileName);
    // After the last chunk: FileTransferEnd, Finish and "Updated".
    void endTransfer(WindowUnderTest &w, ScriptedConverter &converter);

    std::unique_ptr<QTemporaryDir> directory;
};

// Runs before each data row too, so no row sees the file of another.
void TestTransferWire::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
}

// The file name provider outlives a test, so it is removed before the directory its path points
// into.
void TestTransferWire::cleanup()
{
    setOpenFileNameProvider({});
    directory.reset();
}

// Opening truncates the file, then the resize extends it with zeros, so a file of 1000000000 bytes
// needs no such amount written. It returns a value, which rules out QVERIFY; a failure therefore
// ends the program.
QString TestTransferWire::chosenFile(qint64 size, const QByteArray &start)
{
    const QString fileName = directory->filePath("Converter");
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(start) != start.size() || !file.resize(size))
        qFatal("cannot make %s", qPrintable(fileName));
    return fileName;
}

// Returns with the start acknowledgement just sent, so the window's next request is the first
// chunk, or FileTransferEnd for an empty file. A failed check in here leaves only this helper, not
// the calling test.
void TestTransferWire::startUpdate(WindowUnderTest &w, ScriptedConverter &converter,
                                   const QString &fileName)
{
    w.connectTo("127.0.0.1");
    // Takes the settings request out of the way, so that the next request read is the start. It
    // stays unanswered: an update does not need the settings.
    QCOMPARE(converter.nextRequest(), kind(Peer::SettingsRequest));
    setOpenFileNameProvider([fileName](QWidget *, const QString &, const QString &,
                                       const QString &) { return fileName; });
    QVERIFY(QMetaObject::invokeMethod(&w.window, "startUpdate"));
    QCOMPARE(converter.nextRequest(), QByteArray::fromHex("110013") + "/home/Converter_new");
    // Both expectations are set before the reply that triggers the traces, and a trace that does
    // not come fails the test.
    QTest::ignoreMessage(QtDebugMsg, "File Transfer Start ACK arrived \"12\"");
    QTest::ignoreMessage(QtDebugMsg, "sendFileBytes started");
    converter.reply(kind(Peer::FileTransferStartAck));
}

// Needs all chunks acknowledged beforehand, as the window sends FileTransferEnd only then.
void TestTransferWire::endTransfer(WindowUnderTest &w, ScriptedConverter &converter)
{
    QCOMPARE(converter.nextRequest().toHex(), QByteArray("13"));
    QTest::ignoreMessage(QtDebugMsg, "File Transfer End ACK arrived \"14\"");
    converter.reply(kind(Peer::FileTransferEndAck));
    // Finish carries the tag, and the acknowledgement returns the same one.
    QCOMPARE(converter.nextRequest().toHex(), (kind(Peer::Finish) + Tag).toHex());
    converter.reply(kind(Peer::FinishAck) + Tag);
    QVERIFY(w.drained());
    QCOMPARE(w.text("lbStatus"), QString("Updated"));
}

void TestTransferWire::datagramsInOrder()
{
    WindowUnderTest w;
    ScriptedConverter converter;
    // 501 bytes make a full chunk of 500 and a last one of 1, with lengths 01f4 and 0001.
    const QByteArray bytes = QByteArray(500, 'a') + 'b';
    startUpdate(w, converter, chosenFile(bytes.size(), bytes));

    QCOMPARE(converter.nextRequest().toHex(),
             (QByteArray::fromHex("1501f4") + bytes.left(500)).toHex());
    converter.reply(kind(Peer::FileDataAck));
    QCOMPARE(converter.nextRequest().toHex(), QByteArray("150001") + QByteArray("b").toHex());
    converter.reply(kind(Peer::FileDataAck));
    endTransfer(w, converter);
    // A failure inside endTransfer returned only from there, so the test has to stop here itself.
    if (QTest::currentTestFailed())
        return;
    // A command timer left running could still turn "Updated" into a failure.
    QVERIFY(!w.anyTimerRunning());
}

// Acknowledgements name no chunk: each one sends the next.
void TestTransferWire::duplicatedAckSendsTwoChunks()
{
    WindowUnderTest w;
    ScriptedConverter converter;
    // A different letter for each chunk reveals one that is skipped, resent or out of order.
    const QByteArray bytes = QByteArray(500, 'a') + QByteArray(500, 'b') + QByteArray(500, 'c');
    startUpdate(w, converter, chosenFile(bytes.size(), bytes));

    QCOMPARE(converter.nextRequest(), QByteArray::fromHex("1501f4") + bytes.mid(0, 500));
    converter.reply(kind(Peer::FileDataAck));
    converter.reply(kind(Peer::FileDataAck));
    QCOMPARE(converter.nextRequest(), QByteArray::fromHex("1501f4") + bytes.mid(500, 500));
    QCOMPARE(converter.nextRequest(), QByteArray::fromHex("1501f4") + bytes.mid(1000, 500));
    // Both acknowledgements are used up, so FileTransferEnd has to wait for another.
    QVERIFY(converter.nothingReceived());
}

void TestTransferWire::repliesNoStepWaitsForSendNothing_data()
{
    QTest::addColumn<bool>("afterUpdate"); // else before any operation
    QTest::addColumn<QByteArray>("stray");

    // The tag is the right one, so a FinishAck is dropped for its timing and not for its content.
    const QByteArray finishAck = kind(Peer::FinishAck) + Tag;
    for (const bool afterUpdate : {false, true}) {
        const char *when = afterUpdate ? "after Updated" : "before any operation";
        QTest::addRow("NewSettingsAck %s", when) << afterUpdate << kind(Peer::NewSettingsAck);
        QTest::addRow("FileTransferStartAck %s", when)
            << afterUpdate << kind(Peer::FileTransferStartAck);
        QTest::addRow("FileDataAck %s", when) << afterUpdate << kind(Peer::FileDataAck);
        QTest::addRow("FileTransferEndAck %s", when)
            << afterUpdate << kind(Peer::FileTransferEndAck);
        QTest::addRow("FinishAck %s", when) << afterUpdate << finishAck;
    }
}

// Acknowledgements name no request: one that no step waits for is traced and
// dropped, never taken for the answer to a request that was not sent.
void TestTransferWire::repliesNoStepWaitsForSendNothing()
{
    QFETCH(bool, afterUpdate);
    QFETCH(QByteArray, stray);

    WindowUnderTest w;
    ScriptedConverter converter;
    if (afterUpdate) {
        // An empty file has no chunks, so the closing exchange follows the start directly.
        startUpdate(w, converter, chosenFile(0));
        endTransfer(w, converter);
        if (QTest::currentTestFailed())
            return;
    } else {
        w.connectTo("127.0.0.1");
        QCOMPARE(converter.nextRequest(), kind(Peer::SettingsRequest));
    }
    // The status differs between the two cases, so it is compared with itself before and after the
    // stray reply.
    const QString status = w.text("lbStatus");
    const bool connectEnabled = w.child<QPushButton>("btnConnect")->isEnabled();

    // The trace names only the first byte, in hex, even for a FinishAck with its tag.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Reply not awaited, ignored \"%1\"")
                                                    .arg(quint8(stray.at(0)), 0, 16)));
    converter.reply(stray);
    QVERIFY(w.drained());
    QVERIFY(converter.nothingReceived());
    QCOMPARE(w.text("lbStatus"), status);
    QCOMPARE(w.child<QPushButton>("btnConnect")->isEnabled(), connectEnabled);
    QVERIFY(!w.anyTimerRunning());
}

void TestTransferWire::sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sent");

    // The two rows sit on either side of the limit, which is itself still allowed.
    QTest::newRow("1000000000 bytes are sent") << qint64(1000000000) << true;
    QTest::newRow("1000000001 bytes are not") << qint64(1000000001) << false;
}

void TestTransferWire::sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, sent);

    WindowUnderTest w;
    ScriptedConverter converter;
    // The size is refused only after the start was sent and acknowledged, so startUpdate passes in
    // both rows.
    if (!sent)
        QTest::ignoreMessage(QtDebugMsg, "File size too big!");
    startUpdate(w, converter, chosenFile(size));

    // Waits less than the one-second step, so an empty result means that no chunk went out, before
    // the step has failed.
    const QByteArray next = converter.nextRequest(500);
    QCOMPARE(next.toHex(),
             sent ? (QByteArray::fromHex("1501f4") + QByteArray(500, '\0')).toHex() : QByteArray());
    // Unanswered, the step ends the transfer a second later.
    QTRY_COMPARE_WITH_TIMEOUT(w.text("lbStatus"), QString("UPDATE FAILED!"), 1500);
    QVERIFY(w.child<QPushButton>("btnConnect")->isEnabled());
    // The failed transfer sends neither FileTransferEnd nor Finish.
    QVERIFY(converter.nothingReceived());
}

QTEST_MAIN(TestTransferWire)
#include "tst_transferwire.moc"
