// Replies that come after their step has timed out, at each step of a file
// transfer and of a settings write, between the window and converter-sim:
// a late acknowledgement sends nothing and changes nothing, and the work of
// the failed operation is never committed by the next one; a late FinishAck
// is the Converter's word that it committed.
#include "openfiledialog.h"
#include "proxiedconverter.h"

#include <QTemporaryDir>

namespace {
// Past the one-second step, so that the window has given up first.
constexpr int LateMs = Peer::CommandTimeoutMs + 300;
const QString Failed = QStringLiteral("UPDATE FAILED!");

QByteArray content(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}
} // namespace

class TestLateReplies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lateReply_data();
    void lateReply();

private:
    // Starts a transfer of `bytes` or a write of the station name `name`.
    void startTransfer(WindowUnderTest &w, const QByteArray &bytes);
    static void startWrite(WindowUnderTest &w, const QString &name);

    std::unique_ptr<QTemporaryDir> directory;
};

void TestLateReplies::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
}

void TestLateReplies::cleanup()
{
    setOpenFileNameProvider({});
    directory.reset();
}

void TestLateReplies::startTransfer(WindowUnderTest &w, const QByteArray &bytes)
{
    const QString chosen = directory->filePath("Converter");
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    setOpenFileNameProvider([chosen](QWidget *, const QString &, const QString &, const QString &) {
        return chosen;
    });
    QVERIFY(QMetaObject::invokeMethod(&w.window, "startUpdate"));
}

void TestLateReplies::startWrite(WindowUnderTest &w, const QString &name)
{
    w.edit("leProfinetStationName")->setText(name);
    w.setConfiguration();
}

void TestLateReplies::lateReply_data()
{
    QTest::addColumn<bool>("transfer"); // else a settings write
    QTest::addColumn<int>("lateKind");
    QTest::addColumn<int>("occurrence"); // which reply of that kind comes late
    QTest::addColumn<bool>("committed");

    // The transfer sends 1001 bytes: chunks of 500, 500 and 1.
    QTest::newRow("FileTransferStartAck") << true << int(Peer::FileTransferStartAck) << 1 << false;
    QTest::newRow("first FileDataAck") << true << int(Peer::FileDataAck) << 1 << false;
    QTest::newRow("last FileDataAck, which would end the file")
        << true << int(Peer::FileDataAck) << 3 << false;
    QTest::newRow("FileTransferEndAck, which would send Finish")
        << true << int(Peer::FileTransferEndAck) << 1 << false;
    QTest::newRow("FinishAck of a transfer") << true << int(Peer::FinishAck) << 1 << true;
    QTest::newRow("NewSettingsAck, which would send Finish") << false << int(Peer::NewSettingsAck) << 1 << false;
    QTest::newRow("FinishAck of a write") << false << int(Peer::FinishAck) << 1 << true;
}

void TestLateReplies::lateReply()
{
    QFETCH(bool, transfer);
    QFETCH(int, lateKind);
    QFETCH(int, occurrence);
    QFETCH(bool, committed);

    ProxiedConverter converter(directory->path());
    QVERIFY(converter.start());
    QFile previous(directory->filePath("Converter_new"));
    QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write("old") == 3);
    previous.close();
    WindowUnderTest w;
    QVERIFY(ProxiedConverter::connectWindow(w));
    const QString factoryName = converter.storedStationName();

    bool sentAfterFailure = false;
    int sentByWindow = 0;
    int seen = 0;
    converter.proxy.setPolicy([&](LinkProxy::Direction direction, const QByteArray &datagram) {
        if (direction == LinkProxy::Direction::ToConverter) {
            ++sentByWindow;
            sentAfterFailure = sentAfterFailure || w.text("lbStatus") == Failed;
            return LinkProxy::Fate();
        }
        const bool late = quint8(datagram.at(0)) == lateKind && ++seen == occurrence;
        return LinkProxy::Fate{false, late ? LateMs : 0};
    });
    if (!committed)
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("Reply not awaited, ignored \"%1\"").arg(lateKind, 0, 16)));

    const QByteArray bytes = content(1001, 'a');
    if (transfer)
        startTransfer(w, bytes);
    else
        startWrite(w, "late-write");
    QTRY_COMPARE_WITH_TIMEOUT(w.text("lbStatus"), Failed, 3000);
    const int sentByFailure = sentByWindow;
    QVERIFY(converter.settled());
    QVERIFY(w.drained());
    QCOMPARE(sentByWindow, sentByFailure);

    QCOMPARE(w.text("lbStatus"), committed ? QStringLiteral("Updated") : Failed);
    QVERIFY(w.child<QPushButton>("btnConnect")->isEnabled());
    QVERIFY(!sentAfterFailure);
    QCOMPARE(converter.storedFile(), committed && transfer ? bytes : QByteArray("old"));
    QCOMPARE(converter.storedStationName(), committed && !transfer ? "late-write" : factoryName);
    if (committed)
        return;

    // The next operation commits only its own work.
    converter.proxy.setPolicy({});
    QVERIFY(ProxiedConverter::connectWindow(w));
    const QByteArray otherBytes = content(700, 'z');
    if (transfer)
        startWrite(w, "next-write");
    else
        startTransfer(w, otherBytes);
    QTRY_COMPARE(w.text("lbStatus"), QStringLiteral("Updated"));
    QCOMPARE(converter.storedFile(), transfer ? QByteArray("old") : otherBytes);
    QCOMPARE(converter.storedStationName(), transfer ? "next-write" : factoryName);
}

QTEST_MAIN(TestLateReplies)
#include "tst_latereplies.moc"
