// The real window against a real converter-sim process on the protocol's
// ports, on a loopback address of the test's own: a full configuration
// change, and how the window ends a write when the Converter's replies go
// missing, carry a wrong tag or come twice.
#include "tests/support/linktestsupport.h"
#include "tests/support/ownedloopback.h"
#include "tests/support/simprocess.h"

#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {
const QString Converter = OwnedLoopback::converterOf(OwnedLoopback::Program::WindowWithSim);
} // namespace

class TestWindowWithSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { sim.reset(); }

    void configurationChangeIsReadBack();
    void missingReplyFailsAfterASecond_data();
    void missingReplyFailsAfterASecond();
    void wrongTagStopsTheTimerOnly();
    void duplicateRepliesAreHandledInTheirStep();

private:
    // Starts the simulator on the test's address with the given faults, in
    // place of any that runs; false with its words in sim->errorOutput.
    bool startSim(const QStringList &faults = {});
    // Connects and waits for the form to show the Converter's settings.
    bool connectToSim(WindowUnderTest &w);
    // Presses "SET THIS CONFIGURATION" and waits for the NewSettingsAck.
    bool writeConfiguration(WindowUnderTest &w);

    std::unique_ptr<QTemporaryDir> stateDir;
    std::unique_ptr<SimProcess> sim;
};

void TestWindowWithSim::init()
{
    stateDir = std::make_unique<QTemporaryDir>();
    QVERIFY(stateDir->isValid());
}

bool TestWindowWithSim::startSim(const QStringList &faults)
{
    // The old one first: the new one needs its ports.
    sim.reset();
    sim = std::make_unique<SimProcess>(
        faults
        + QStringList{"--bind", Converter, "--state",
                      stateDir->filePath(QStringLiteral("state.json"))});
    return sim->waitUntilListening();
}

bool TestWindowWithSim::connectToSim(WindowUnderTest &w)
{
    w.connectTo(Converter);
    return QTest::qWaitFor([&] { return w.text("lbStatus") == QLatin1String("SW version: 2.3"); },
                           5000);
}

bool TestWindowWithSim::writeConfiguration(WindowUnderTest &w)
{
    w.setConfiguration();
    return QTest::qWaitFor([&] { return !w.child<QWidget>("twSettings")->isEnabled(); }, 5000);
}

void TestWindowWithSim::configurationChangeIsReadBack()
{
    QVERIFY2(startSim(), qPrintable(sim->errorOutput));
    WindowUnderTest w;
    QVERIFY(connectToSim(w));
    QCOMPARE(w.edit("leLan1IP")->text(), QStringLiteral("192.168.1.100"));
    QCOMPARE(w.text("lbStatus_ConvFactRes"), QStringLiteral("Factory reset version: 1.0"));
    QCOMPARE(w.text("lbSetConfigResponse"), QString());

    w.edit("leLan1IP")->setText(QStringLiteral("192.168.1.50"));
    w.edit("leProfinetStationName")->setText(QStringLiteral("line-3"));
    w.child<QRadioButton>("rbWordOrder_1")->click();
    QVERIFY(writeConfiguration(w));
    QTRY_COMPARE(w.text("lbStatus"), QStringLiteral("Updated"));
    QVERIFY(w.child<QWidget>("btnConnect")->isEnabled());
    QVERIFY(!w.anyTimerRunning());

    // The form forgets nothing by itself; clear it to see the values come back.
    w.edit("leLan1IP")->clear();
    w.edit("leProfinetStationName")->clear();
    w.child<QRadioButton>("rbWordOrder_2")->setChecked(true);
    QVERIFY2(startSim(), qPrintable(sim->errorOutput));
    QVERIFY(connectToSim(w));
    QCOMPARE(w.edit("leLan1IP")->text(), QStringLiteral("192.168.1.50"));
    QCOMPARE(w.edit("leProfinetStationName")->text(), QStringLiteral("line-3"));
    QVERIFY(w.child<QRadioButton>("rbWordOrder_1")->isChecked());
}

void TestWindowWithSim::missingReplyFailsAfterASecond_data()
{
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("no NewSettingsAck") << QStringList{"--drop", "NewSettings"};
    QTest::newRow("no FinishAck") << QStringList{"--drop", "Finish"};
    QTest::newRow("replies later than a second") << QStringList{"--delay", "1500"};
}

void TestWindowWithSim::missingReplyFailsAfterASecond()
{
    QFETCH(QStringList, faults);
    QVERIFY2(startSim(faults), qPrintable(sim->errorOutput));
    WindowUnderTest w;
    QVERIFY(connectToSim(w));
    w.child<QWidget>("btnConnect")->setEnabled(false);
    QElapsedTimer clock;
    clock.start();
    w.setConfiguration();
    QTRY_COMPARE_WITH_TIMEOUT(w.text("lbStatus"), QStringLiteral("UPDATE FAILED!"), 5000);
    // Not before the command time limit has run out; a coarse timer, Qt's
    // default, may fire up to 5% early.
    QVERIFY2(clock.elapsed() >= Peer::CommandTimeoutMs * 95 / 100,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(w.child<QWidget>("btnConnect")->isEnabled());
    QVERIFY(!w.anyTimerRunning());
}

void TestWindowWithSim::wrongTagStopsTheTimerOnly()
{
    QVERIFY2(startSim({QStringLiteral("--wrong-tag")}), qPrintable(sim->errorOutput));
    WindowUnderTest w;
    QVERIFY(connectToSim(w));
    w.child<QWidget>("btnConnect")->setEnabled(false);
    QVERIFY(writeConfiguration(w));
    QTRY_VERIFY(!w.anyTimerRunning());
    // Well past the command time limit: nothing more happens.
    QTest::qWait(1500);
    QCOMPARE(w.text("lbStatus"), QStringLiteral("Disconnected"));
    QVERIFY(!w.child<QWidget>("btnConnect")->isEnabled());
}

// A second StoredSettings fills the form again; a second NewSettingsAck
// comes when Finish is awaited and is dropped, so Finish goes out once.
void TestWindowWithSim::duplicateRepliesAreHandledInTheirStep()
{
    QVERIFY2(startSim({QStringLiteral("--duplicate"), QStringLiteral("SettingsRequest"),
                       QStringLiteral("--duplicate"), QStringLiteral("NewSettings")}),
             qPrintable(sim->errorOutput));
    WindowUnderTest w;
    QTest::ignoreMessage(QtDebugMsg, "Stored Setting arrived on Connect");
    QTest::ignoreMessage(QtDebugMsg, "Stored Setting arrived on Connect");
    QVERIFY(connectToSim(w));
    QTRY_VERIFY(!w.linkSocket()->hasPendingDatagrams());
    QTest::ignoreMessage(QtDebugMsg, "New Settings ACK arrived \"4\"");
    QTest::ignoreMessage(QtDebugMsg, "Reply not awaited, ignored \"4\"");
    QVERIFY(writeConfiguration(w));
    QTRY_COMPARE(w.text("lbStatus"), QStringLiteral("Updated"));
    QTRY_COMPARE(sim->errorOutput.count(QStringLiteral("<- Finish,")), 1);
}

QTEST_MAIN(TestWindowWithSim)
#include "tst_windowwithsim.moc"
