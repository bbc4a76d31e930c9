// The window against the shared table of hostile update files and peers,
// through a proxy in front of converter-sim: a file that is no regular file
// is refused before anything is sent, and a file that changes while it is
// sent or acknowledgements out of step end the transfer before
// FileTransferEnd, with the Converter's stored file untouched.
#include "openfiledialog.h"
#include "tests/support/hostileupdatestage.h"
#include "tests/support/ownedloopback.h"

namespace {
const QString Converter = OwnedLoopback::converterOf(OwnedLoopback::Program::HostileUpdates);
const QString Failed = QStringLiteral("UPDATE FAILED!");
const QByteArray Previous = QByteArrayLiteral("the previous software");
} // namespace

class TestHostileUpdates : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setOpenFileNameProvider({}); }
    void hostileUpdate_data() { addHostileUpdateRows(true); }
    void hostileUpdate();
};

void TestHostileUpdates::hostileUpdate()
{
    QFETCH(int, row);
    const HostileUpdate &update = hostileUpdates().at(row);
    HostileUpdateStage stage(update, Converter);
    QVERIFY2(stage.set(Previous), qPrintable(stage.failure));
    ProxiedConverter &converter = stage.converter;
    WindowUnderTest w;
    QVERIFY(converter.connectWindow(w));

    stage.play();
    const QString chosen = stage.file->path;
    setOpenFileNameProvider(
        [chosen](QWidget *, const QString &, const QString &, const QString &) { return chosen; });
    QVERIFY(QMetaObject::invokeMethod(&w.window, "startUpdate"));

    switch (update.window) {
    case HostileUpdate::Window::Refused:
        QTRY_VERIFY2(w.text("lbStatus").contains(chosen), qPrintable(w.text("lbStatus")));
        QVERIFY(w.child<QPushButton>("btnConnect")->isEnabled());
        QVERIFY(converter.settled());
        QCOMPARE(converter.requests, QList<int>());
        break;
    case HostileUpdate::Window::Failed:
        QTRY_COMPARE_WITH_TIMEOUT(w.text("lbStatus"), Failed, 3000);
        QVERIFY(converter.settled());
        // Out of step shows at the latest while FileTransferEnd waits.
        if (update.peer == HostileUpdate::Peer::Honest)
            QVERIFY(!converter.requests.contains(Peer::FileTransferEnd));
        QVERIFY(!converter.requests.contains(Peer::Finish));
        break;
    case HostileUpdate::Window::Updated:
        QTRY_COMPARE_WITH_TIMEOUT(w.text("lbStatus"), QStringLiteral("Updated"), 3000);
        QCOMPARE(converter.storedFile(), ProxiedConverter::contents(chosen));
        return;
    case HostileUpdate::Window::NotOffered:
        QFAIL("the window's dialog does not offer this file");
    }
    QVERIFY(w.drained());
    QCOMPARE(converter.storedFile(), Previous);
}

QTEST_MAIN(TestHostileUpdates)
#include "tst_hostileupdates.moc"
