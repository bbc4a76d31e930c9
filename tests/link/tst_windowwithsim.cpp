// The real window against a real converter-sim process on the protocol's
// ports: a full configuration change, and how the window ends a write when
// the Converter's replies go missing, carry a wrong tag or come twice.
#include "linktestsupport.h"
#include "tests/support/simprocess.h"

#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>

class TestWindowWithSim : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void configurationChangeIsReadBack();
    void missingReplyFailsAfterASecond_data();
    void missingReplyFailsAfterASecond();
    void wrongTagStopsTheTimerOnly();
    void duplicateRepliesAreHandledInTheirStep();

private:
    // Starts the simulator on 127.0.0.1:50025 with the given faults.
    std::unique_ptr<SimProcess> startSim(QStringList faults = {});
    // Connects and waits for the form to show the Converter's settings.
    bool connectToSim(WindowUnderTest &w);
    // Presses "SET THIS CONFIGURATION" and waits for the NewSettingsAck.
    bool writeConfiguration(WindowUnderTest &w);

    std::unique_ptr<QTemporaryDir> stateDir;
};

void TestWindowWithSim::init()
{
    stateDir = std::make_unique<QTemporaryDir>();
    QVERIFY(stateDir->isValid());
}

std::unique_ptr<SimProcess> TestWindowWithSim::startSim(QStringList faults)
{
    auto sim = std::make_unique<SimProcess>(
        faults << QStringLiteral("--state") << stateDir->filePath(QStringLiteral("state.json")));
    if (!sim->waitUntilListening())
        qWarning("converter-sim did not start: %s", qPrintable(sim->errorOutput));
    return sim;
}

bool TestWindowWithSim::connectToSim(WindowUnderTest &w)
{
    w.connectTo(QStringLiteral("127.0.0.1"));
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
    auto sim = startSim();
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
    sim.reset();
    sim = startSim();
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
    auto sim = startSim(faults);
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
    auto sim = startSim({QStringLiteral("--wrong-tag")});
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
    auto sim = startSim({QStringLiteral("--duplicate"), QStringLiteral("SettingsRequest"),
                         QStringLiteral("--duplicate"), QStringLiteral("NewSettings")});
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
