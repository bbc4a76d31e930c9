// The window against the shared table of command-link faults, between it and
// converter-sim: at each step of a file transfer and of a settings write a
// lost or late reply fails the operation, after which the window sends
// nothing; a late acknowledgement changes nothing, and the work of the failed
// operation is never committed by the next one. A late FinishAck is the
// Converter's word that it committed.
#include "openfiledialog.h"
#include "tests/support/ownedloopback.h"
#include "tests/support/proxiedconverter.h"

#include <QTemporaryDir>

namespace {
const QString Converter = OwnedLoopback::converterOf(OwnedLoopback::Program::LateReplies);
// Past the one-second step, so that the window has given up first.
constexpr int LateMs = Peer::CommandTimeoutMs + 300;
const QString Failed = QStringLiteral("UPDATE FAILED!");
} // namespace

class TestLateReplies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linkFault_data() { addLinkFaultRows(); }
    void linkFault();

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
    setOpenFileNameProvider(
        [chosen](QWidget *, const QString &, const QString &, const QString &) { return chosen; });
    QVERIFY(QMetaObject::invokeMethod(&w.window, "startUpdate"));
}

void TestLateReplies::startWrite(WindowUnderTest &w, const QString &name)
{
    w.edit("leProfinetStationName")->setText(name);
    w.setConfiguration();
}

void TestLateReplies::linkFault()
{
    QFETCH(int, row);
    const LinkFault &fault = linkFaults().at(row);
    const bool committed = fault.converterCommits();

    ProxiedConverter converter(directory->path(), Converter);
    QVERIFY2(converter.start(), qPrintable(converter.failure));
    QVERIFY(converter.storeFile("old"));
    WindowUnderTest w;
    QVERIFY(converter.connectWindow(w));
    const QString factoryName = converter.storedStationName();

    converter.injectFault(fault, LateMs);
    if (fault.late && !committed)
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("Reply not awaited, ignored \"%1\"")
                                            .arg(int(fault.replyKind), 0, 16)));

    const QByteArray bytes = transferContent();
    if (fault.transfer)
        startTransfer(w, bytes);
    else
        startWrite(w, "faulty-write");
    QTRY_COMPARE_WITH_TIMEOUT(w.text("lbStatus"), Failed, 3000);
    QVERIFY(converter.settled());
    QVERIFY(w.drained());
    QCOMPARE(converter.requestsAfterFault, 0);

    QCOMPARE(w.text("lbStatus"), committed && fault.late ? QStringLiteral("Updated") : Failed);
    QVERIFY(w.child<QPushButton>("btnConnect")->isEnabled());
    QCOMPARE(converter.storedFile(), committed && fault.transfer ? bytes : QByteArray("old"));
    QCOMPARE(converter.storedStationName(),
             committed && !fault.transfer ? "faulty-write" : factoryName);
    if (committed)
        return;

    // The next operation commits only its own work.
    converter.proxy.setPolicy({});
    QVERIFY(converter.connectWindow(w));
    const QByteArray otherBytes = transferContent(700, 'z');
    if (fault.transfer)
        startWrite(w, "next-write");
    else
        startTransfer(w, otherBytes);
    QTRY_COMPARE(w.text("lbStatus"), QStringLiteral("Updated"));
    QCOMPARE(converter.storedFile(), fault.transfer ? QByteArray("old") : otherBytes);
    QCOMPARE(converter.storedStationName(), fault.transfer ? "next-write" : factoryName);
}

QTEST_MAIN(TestLateReplies)
#include "tst_latereplies.moc"
