// converter-sim as a real peer on loopback: its options, its answers for each
// software version, the write-and-commit cycle with its state file, and the
// fault injection. The simulator picks a free port, so these tests run beside
// anything that holds the protocol's fixed ports.
#include "assistantend.h"
#include "link/peercontract.h"
#include "simprocess.h"
#include "tests/link/settingsbytes.h"

#include <QFile>
#include <QTemporaryDir>

using namespace SettingsBytes;

namespace {
const QByteArray Tag(Peer::FinishTag.data(), int(Peer::FinishTag.size()));
const QByteArray Finish = QByteArray::fromHex("ff") + Tag;
const QByteArray FinishAck = QByteArray::fromHex("fe") + Tag;
const QByteArray SettingsRequest = QByteArray::fromHex("01");
const QByteArray NewSettingsAck = QByteArray::fromHex("04");
// A 2.3 request: the reference fixed part, SSH on, station name ab.
const QByteArray NewSettings23 = QByteArray::fromHex("03") + FixedPart + QByteArray::fromHex("01026162");
} // namespace

class TestConverterSim : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void refusesBadOptions_data();
    void refusesBadOptions();
    void helpListsOptions();
    void versionIsTheBuildVersion();
    void ipv6EndpointInBrackets();
    void refusesPortInUse();
    void refusesDamagedStateFile();
    void storedSettingsLayoutFollowsVersion_data();
    void storedSettingsLayoutFollowsVersion();
    void writeIsCommittedOnlyByFinish();
    void committedSettingsSurviveRestart();
    void failedCommitIsNotAcknowledged();
    void faultInjection_data();
    void faultInjection();
    void delayedReply();

private:
    QStringList withState(QStringList arguments) const
    {
        return arguments << QStringLiteral("--port") << QStringLiteral("0") << QStringLiteral("--state")
                         << statePath();
    }
    QString statePath() const { return stateDir->filePath(QStringLiteral("state.json")); }

    std::unique_ptr<QTemporaryDir> stateDir;
};

void TestConverterSim::init()
{
    stateDir = std::make_unique<QTemporaryDir>();
    QVERIFY(stateDir->isValid());
}

void TestConverterSim::refusesBadOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'";
    QTest::newRow("address off loopback") << QStringList{"--bind", "192.0.2.1"} << "loopback address";
    QTest::newRow("no address") << QStringList{"--bind", "converter"} << "loopback address";
    QTest::newRow("port too large") << QStringList{"--port", "65536"} << "--port needs a number";
    QTest::newRow("version without minor") << QStringList{"--software-version", "2"}
                                           << "--software-version needs two numbers";
    QTest::newRow("version beyond a byte") << QStringList{"--factory-reset-version", "2.300"}
                                           << "--factory-reset-version needs two numbers";
    QTest::newRow("unknown kind") << QStringList{"--drop", "Nonsense"} << "--drop: unknown datagram kind";
    QTest::newRow("kind beyond a byte") << QStringList{"--duplicate", "256"} << "--duplicate: unknown datagram kind";
    QTest::newRow("negative delay") << QStringList{"--delay", "-5"} << "--delay needs";
    QTest::newRow("stray argument") << QStringList{"extra"} << "unexpected argument";
}

void TestConverterSim::refusesBadOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    SimProcess sim(arguments);
    QCOMPARE(sim.exitCode(), 2);
    QVERIFY2(sim.errorOutput.contains(message), qPrintable(sim.errorOutput));
}

void TestConverterSim::helpListsOptions()
{
    SimProcess sim({QStringLiteral("--help")});
    QCOMPARE(sim.exitCode(), 0);
    const QString help = sim.standardOutput();
    for (const char *option : {"--bind", "--port", "--software-version", "--factory-reset-version",
                               "--state", "--drop", "--duplicate", "--delay", "--wrong-tag", "--quiet",
                               "--version"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // The kinds that --drop and --duplicate take, by name and number.
    for (const char *kind : {"SettingsRequest (1)", "NewSettings (3)", "FileData (21)", "Finish (255)"})
        QVERIFY2(help.contains(QLatin1String(kind)), kind);
}

void TestConverterSim::versionIsTheBuildVersion()
{
    SimProcess sim({QStringLiteral("--version")});
    QCOMPARE(sim.exitCode(), 0);
    QCOMPARE(sim.standardOutput().trimmed(), QStringLiteral("converter-sim " QUORVEL_VERSION));
}

void TestConverterSim::ipv6EndpointInBrackets()
{
    SimProcess sim(withState({"--bind", "::1", "--port", "0", "--modbus-port", "0"}));
    QVERIFY2(sim.waitUntilListening(), qPrintable(sim.errorOutput));
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("listening on [::1]:%1,").arg(sim.port)),
             qPrintable(sim.errorOutput));
}

void TestConverterSim::refusesPortInUse()
{
    SimProcess first(withState({}));
    QVERIFY(first.waitUntilListening());
    SimProcess second({QStringLiteral("--port"), QString::number(first.port), QStringLiteral("--state"),
                       statePath()});
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(second.errorOutput.contains(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(first.port)),
             qPrintable(second.errorOutput));
}

void TestConverterSim::refusesDamagedStateFile()
{
    QFile state(statePath());
    QVERIFY(state.open(QIODevice::WriteOnly));
    state.write("{\"lan1Ip\": 12}");
    state.close();
    SimProcess sim(withState({}));
    QCOMPARE(sim.exitCode(), 1);
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("\"lan1Ip\" has the wrong type")),
             qPrintable(sim.errorOutput));
}

void TestConverterSim::storedSettingsLayoutFollowsVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("expectedTail"); // from offset 50

    // The factory state has SSH off and the station name "converter".
    const QByteArray name = QByteArray::fromHex("09") + "converter";
    QTest::newRow("1.3: name") << "1.3" << name;
    QTest::newRow("2.1: SSH and name") << "2.1" << QByteArray::fromHex("00") + name;
    QTest::newRow("2.3: SSH, name and factory-reset version")
        << "2.3" << QByteArray::fromHex("00") + name + QByteArray::fromHex("0107");
    QTest::newRow("2.0: no tail, padded to 51 bytes") << "2.0" << QByteArray::fromHex("00");
}

void TestConverterSim::storedSettingsLayoutFollowsVersion()
{
    QFETCH(QString, version);
    QFETCH(QByteArray, expectedTail);
    SimProcess sim(withState({"--software-version", version, "--factory-reset-version", "1.7"}));
    QVERIFY(sim.waitUntilListening());
    Assistant assistant(sim.port);
    const QByteArray stored = assistant.exchange(SettingsRequest);
    QCOMPARE(stored.left(1).toHex(), QByteArray("02"));
    QCOMPARE(quint8(stored.at(1)), quint8(version.section('.', 0, 0).toUInt()));
    QCOMPARE(quint8(stored.at(2)), quint8(version.section('.', 1, 1).toUInt()));
    // LAN1 of the factory state, 192.168.1.100.
    QCOMPARE(stored.mid(3, 4).toHex(), QByteArray("c0a80164"));
    QCOMPARE(stored.mid(50).toHex(), expectedTail.toHex());
}

void TestConverterSim::writeIsCommittedOnlyByFinish()
{
    SimProcess sim(withState({}));
    QVERIFY(sim.waitUntilListening());
    Assistant assistant(sim.port);

    // A 1.3-shaped request is the wrong length for software 2.3.
    assistant.send(QByteArray::fromHex("03") + FixedPart + QByteArray::fromHex("026162"));
    QVERIFY(assistant.replies().isEmpty());
    QCOMPARE(assistant.exchange(NewSettings23), NewSettingsAck);
    QVERIFY(!QFile::exists(statePath()));

    QByteArray wrongTag = Finish;
    wrongTag[1] = char(wrongTag.at(1) + 1);
    assistant.send(wrongTag);
    QVERIFY(assistant.replies().isEmpty());
    QCOMPARE(assistant.exchange(Finish), FinishAck);

    QFile state(statePath());
    QVERIFY(state.open(QIODevice::ReadOnly));
    const QByteArray json = state.readAll();
    QVERIFY2(json.contains("\"stationName\": \"ab\""), json.constData());
    QVERIFY2(json.contains("\"lan1Ip\": \"192.168.1.100\""), json.constData());
    QCOMPARE(assistant.exchange(SettingsRequest).mid(3).toHex(),
             (FixedPart + QByteArray::fromHex("01026162") + QByteArray::fromHex("0100")).toHex());
}

void TestConverterSim::committedSettingsSurviveRestart()
{
    {
        SimProcess sim(withState({}));
        QVERIFY(sim.waitUntilListening());
        Assistant assistant(sim.port);
        QCOMPARE(assistant.exchange(NewSettings23), NewSettingsAck);
        QCOMPARE(assistant.exchange(Finish), FinishAck);
        // A write that is never finished is lost with the restart.
        QCOMPARE(assistant.exchange(patched(NewSettings23, 1, "0a000001")), NewSettingsAck);
    }
    SimProcess restarted(withState({}));
    QVERIFY(restarted.waitUntilListening());
    Assistant assistant(restarted.port);
    QCOMPARE(assistant.exchange(SettingsRequest).mid(3, 51).toHex(),
             (FixedPart + QByteArray::fromHex("01026162")).toHex());
}

void TestConverterSim::failedCommitIsNotAcknowledged()
{
    // The state file's folder is a plain file, so nothing can be written.
    QFile blocker(stateDir->filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SimProcess sim({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"),
                    blocker.fileName() + QStringLiteral("/state.json")});
    QVERIFY(sim.waitUntilListening());
    Assistant assistant(sim.port);
    QCOMPARE(assistant.exchange(NewSettings23), NewSettingsAck);
    assistant.send(Finish);
    QVERIFY(assistant.replies().isEmpty());
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("cannot write state file")), qPrintable(sim.errorOutput));
}

void TestConverterSim::faultInjection_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<QByteArray>>("replies");

    QByteArray otherTag = FinishAck;
    otherTag[1] = char(otherTag.at(1) ^ 0x20);
    QTest::newRow("drop NewSettings by name") << QStringList{"--drop", "NewSettings"} << NewSettings23
                                              << QList<QByteArray>{};
    QTest::newRow("drop Finish by number") << QStringList{"--drop", "255"} << Finish << QList<QByteArray>{};
    QTest::newRow("drop leaves other kinds alone")
        << QStringList{"--drop", "Finish"} << NewSettings23 << QList<QByteArray>{NewSettingsAck};
    QTest::newRow("duplicate NewSettings") << QStringList{"--duplicate", "NewSettings"} << NewSettings23
                                           << QList<QByteArray>{NewSettingsAck, NewSettingsAck};
    QTest::newRow("wrong tag") << QStringList{"--wrong-tag"} << Finish << QList<QByteArray>{otherTag};
}

void TestConverterSim::faultInjection()
{
    QFETCH(QStringList, faults);
    QFETCH(QByteArray, request);
    QFETCH(QList<QByteArray>, replies);
    SimProcess sim(withState(faults << QStringLiteral("--quiet")));
    QVERIFY(sim.waitUntilListening());
    Assistant assistant(sim.port);
    assistant.send(request);
    QCOMPARE(assistant.replies(), replies);
}

void TestConverterSim::delayedReply()
{
    SimProcess sim(withState({"--delay", "800"}));
    QVERIFY(sim.waitUntilListening());
    Assistant assistant(sim.port);
    assistant.send(NewSettings23);
    QVERIFY(assistant.replies(300).isEmpty());
    QCOMPARE(assistant.replies(1500), QList<QByteArray>{NewSettingsAck});
    // One line per datagram in and out.
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("<- NewSettings, 52 bytes from 127.0.0.1:")),
             qPrintable(sim.errorOutput));
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("-> NewSettingsAck, 1 byte to 127.0.0.1:")),
             qPrintable(sim.errorOutput));
}

QTEST_GUILESS_MAIN(TestConverterSim)
#include "tst_convertersim.moc"
