// converter-sim as a real peer on loopback: its options, its answers for each
// software version, where its replies go, the write-and-commit cycle with its
// state file, which operation a Finish commits, and the fault injection. The
// simulator picks a free port and replies to the test's own, except where the
// assistant's fixed port is the point.
#include "assistantend.h"
#include "link/peercontract.h"
#include "tests/link/settingsbytes.h"
#include "tests/support/simprocess.h"
#include "update/transferdatagrams.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace SettingsBytes;

namespace {
const QByteArray Tag(Peer::FinishTag.data(), int(Peer::FinishTag.size()));
const QByteArray Finish = QByteArray::fromHex("ff") + Tag;
const QByteArray FinishAck = QByteArray::fromHex("fe") + Tag;
const QByteArray SettingsRequest = QByteArray::fromHex("01");
const QByteArray NewSettingsAck = QByteArray::fromHex("04");
// A 2.3 request: the reference fixed part, SSH on, station name ab.
const QByteArray NewSettings23 =
    QByteArray::fromHex("03") + FixedPart + QByteArray::fromHex("01026162");
} // namespace

// Each test starts the simulator as a process and judges it from outside: by exit code and printed
// text, by datagrams exchanged through the assistant, and by what is in the state folder. The init
// slot gives each run a new folder and socket.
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
    void refusesPortInUse_data();
    void refusesPortInUse();
    void refusesDamagedStateFile();
    void storedSettingsLayoutFollowsVersion_data();
    void storedSettingsLayoutFollowsVersion();
    void repliesGoToTheAssistantsPort();
    void writeIsCommittedOnlyByFinish();
    void finishCommitsOnlyTheOperationJustAcknowledged_data();
    void finishCommitsOnlyTheOperationJustAcknowledged();
    void committedSettingsSurviveRestart();
    void failedCommitIsNotAcknowledged();
    void faultInjection_data();
    void faultInjection();
    void delayedReply();

private:
    // A free command port, replies to the assistant's port, and the test's
    // state file.
    QStringList withState(QStringList arguments) const
    {
        // The list is a copy, so the caller's own stays as it was. The reply port must be passed
        // each time, as init binds the assistant to a port picked by the system.
        return arguments << QStringLiteral("--port") << QStringLiteral("0")
                         << QStringLiteral("--reply-port") << QString::number(assistant->port())
                         << QStringLiteral("--state") << statePath();
    }
    // Waits until the simulator listens and points the assistant at it.
    bool started(SimProcess &sim)
    {
        // With --port 0 the system picks the port, so sim.port is of use only after the simulator
        // has reported that it listens. On false the caller prints errorOutput as the reason.
        if (!sim.waitUntilListening())
            return false;
        assistant->talkTo(sim.port);
        return true;
    }
    // The file does not exist until a Finish commits or a test writes it; without it the simulator
    // starts from the factory state.
    QString statePath() const { return stateDir->filePath(QStringLiteral("state.json")); }

    std::unique_ptr<QTemporaryDir> stateDir;
    std::unique_ptr<Assistant> assistant;
};

// Qt Test calls this before each data row too, so settings committed by one row cannot be the
// start of the next.
void TestConverterSim::init()
{
    stateDir = std::make_unique<QTemporaryDir>();
    QVERIFY(stateDir->isValid());
    assistant = std::make_unique<Assistant>();
}

void TestConverterSim::refusesBadOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'";
    QTest::newRow("address off loopback")
        << QStringList{"--bind", "192.0.2.1"} << "loopback address";
    QTest::newRow("no address") << QStringList{"--bind", "converter"} << "loopback address";
    QTest::newRow("port too large") << QStringList{"--port", "65536"} << "--port needs a number";
    // --port takes 0 to have a free port picked, but a reply needs a real port to go to.
    QTest::newRow("no reply port")
        << QStringList{"--reply-port", "0"} << "--reply-port needs a number";
    QTest::newRow("version without minor")
        << QStringList{"--software-version", "2"} << "--software-version needs two numbers";
    // Each part of a version travels as one byte, as storedSettingsLayoutFollowsVersion checks, so
    // 300 could not be sent.
    QTest::newRow("version beyond a byte") << QStringList{"--factory-reset-version", "2.300"}
                                           << "--factory-reset-version needs two numbers";
    QTest::newRow("unknown kind") << QStringList{"--drop", "Nonsense"}
                                  << "--drop: unknown datagram kind";
    // Kinds are one byte as well; 255, the largest, is Finish.
    QTest::newRow("kind beyond a byte")
        << QStringList{"--duplicate", "256"} << "--duplicate: unknown datagram kind";
    QTest::newRow("unknown demo pace")
        << QStringList{"--demo-pace", "slow"} << "--demo-pace needs plant or fast";
    QTest::newRow("moving registers without a file")
        << QStringList{"--moving-registers"} << "--moving-registers needs --registers";
    QTest::newRow("negative delay") << QStringList{"--delay", "-5"} << "--delay needs";
    QTest::newRow("stray argument") << QStringList{"extra"} << "unexpected argument";
    // A plant only ever on loopback, and only with options that fit many.
    const QString outside = QStringLiteral("--plant needs a first address in 127.0.0.0/8, not ");
    QTest::newRow("plant off loopback")
        << QStringList{"--plant", "192.0.2.1", "4"} << outside + "\"192.0.2.1\"";
    QTest::newRow("plant on IPv6 loopback")
        << QStringList{"--plant", "::1", "4"} << outside + "\"::1\"";
    QTest::newRow("plant on a name")
        << QStringList{"--plant", "localhost", "4"} << outside + "\"localhost\"";
    // From .250 to .255 there is room for six; the seventh would be 128.0.0.0.
    QTest::newRow("plant leaving 127.0.0.0/8")
        << QStringList{"--plant", "127.255.255.250", "7"}
        << "--plant: 7 Converters from 127.255.255.250 would reach 128.0.0.0, outside 127.0.0.0/8";
    QTest::newRow("plant as large as 127.0.0.0/8 from its second address")
        << QStringList{"--plant", "127.0.0.1", "16777216"} << "would reach 128.0.0.0";
    QTest::newRow("plant without a count")
        << QStringList{"--plant", "127.0.102.1"} << "--plant needs the number of Converters";
    QTest::newRow("plant of no Converter")
        << QStringList{"--plant", "127.0.102.1", "0"}
        << "--plant needs a number of Converters from 1 to 16777216";
    QTest::newRow("plant with two counts")
        << QStringList{"--plant", "127.0.102.1", "4", "5"} << "unexpected argument \"5\"";
    QTest::newRow("plant with one Converter's address")
        << QStringList{"--plant", "127.0.102.1", "4", "--bind", "127.0.102.9"}
        << "--bind is for one Converter";
    QTest::newRow("plant with one Converter's state file")
        << QStringList{"--plant", "127.0.102.1", "4", "--state", "s.json"}
        << "--state is for one Converter";
    // One port must serve the whole plant, as only the address tells its Converters apart.
    QTest::newRow("plant with a free port each")
        << QStringList{"--plant", "127.0.102.1", "4", "--port", "0"}
        << "--plant needs a fixed --port, not 0";
    QTest::newRow("a state folder without a plant")
        << QStringList{"--state-dir", "states"} << "--state-dir needs --plant";
}

void TestConverterSim::refusesBadOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    SimProcess sim(arguments);
    // Code 2 stands for a command line that is refused; a start that fails for another reason
    // gives 1, as in refusesPortInUse and refusesDamagedStateFile.
    QCOMPARE(sim.exitCode(), 2);
    QVERIFY2(sim.errorOutput.contains(message), qPrintable(sim.errorOutput));
}

void TestConverterSim::helpListsOptions()
{
    SimProcess sim({QStringLiteral("--help")});
    QCOMPARE(sim.exitCode(), 0);
    const QString help = sim.standardOutput();
    for (const char *option :
         {"--bind", "--port", "--reply-port", "--software-version", "--factory-reset-version",
          "--state", "--demo-pace", "--moving-registers", "--drop", "--duplicate", "--delay",
          "--wrong-tag", "--quiet", "--version", "--plant", "--state-dir"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // The kinds that --drop and --duplicate take, by name and number.
    for (const char *kind :
         {"SettingsRequest (1)", "NewSettings (3)", "FileData (21)", "Finish (255)"})
        QVERIFY2(help.contains(QLatin1String(kind)), kind);
}

void TestConverterSim::versionIsTheBuildVersion()
{
    SimProcess sim({QStringLiteral("--version")});
    QCOMPARE(sim.exitCode(), 0);
    // QUORVEL_VERSION must be a string literal, as it is joined to the one before it; trimmed()
    // takes off the line end.
    QCOMPARE(sim.standardOutput().trimmed(), QStringLiteral("converter-sim " QUORVEL_VERSION));
}

void TestConverterSim::ipv6EndpointInBrackets()
{
    SimProcess sim(withState({"--bind", "::1", "--port", "0", "--modbus-port", "0"}));
    QVERIFY2(sim.waitUntilListening(), qPrintable(sim.errorOutput));
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("listening on [::1]:%1,").arg(sim.port)),
             qPrintable(sim.errorOutput));
}

void TestConverterSim::refusesPortInUse_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("message");

    // %1 is kept for the port, which the test fills in once the system has picked it.
    QTest::newRow("command port") << "--port"
                                  << "cannot listen on 127.0.0.1:%1 (--bind, --port)";
    QTest::newRow("Modbus port") << "--modbus-port"
                                 << "--modbus-port: cannot listen on 127.0.0.1:%1: ";
}

// The message names the address that is taken.
void TestConverterSim::refusesPortInUse()
{
    QFETCH(QString, option);
    QFETCH(QString, message);
    // Both sockets stay open to the end of the test, so the port is taken while the simulator
    // starts: UDP for commands, TCP for Modbus.
    QUdpSocket commandPort;
    QVERIFY(commandPort.bind(QHostAddress::LocalHost, 0));
    QTcpServer modbusPort;
    QVERIFY(modbusPort.listen(QHostAddress::LocalHost, 0));
    const quint16 taken =
        option == QLatin1String("--port") ? commandPort.localPort() : modbusPort.serverPort();
    // The option under test appears twice, first with 0 and then with the taken port, so the later
    // value has to win. The other keeps 0 and cannot cause the failure.
    SimProcess sim({"--port", "0", "--modbus-port", "0", "--state", statePath(), option,
                    QString::number(taken)});
    QCOMPARE(sim.exitCode(), 1);
    QVERIFY2(sim.errorOutput.contains(message.arg(taken)), qPrintable(sim.errorOutput));
}

void TestConverterSim::refusesDamagedStateFile()
{
    QFile state(statePath());
    QVERIFY(state.open(QIODevice::WriteOnly));
    // This is valid JSON with a number where an address belongs. The simulator has to stop with
    // the field's name rather than start from the factory state.
    state.write("{\"lan1Ip\": 12}");
    state.close();
    SimProcess sim(withState({}));
    QCOMPARE(sim.exitCode(), 1);
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("lan1Ip: must be an address")),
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
    // 0107 is the 1.7 passed as --factory-reset-version, one byte for each number; the other
    // versions are given the option too but do not send it.
    QTest::newRow("2.3: SSH, name and factory-reset version")
        << "2.3" << QByteArray::fromHex("00") + name + QByteArray::fromHex("0107");
    QTest::newRow("2.0: no tail, padded to 51 bytes") << "2.0" << QByteArray::fromHex("00");
}

void TestConverterSim::storedSettingsLayoutFollowsVersion()
{
    QFETCH(QString, version);
    QFETCH(QByteArray, expectedTail);
    SimProcess sim(withState({"--software-version", version, "--factory-reset-version", "1.7"}));
    QVERIFY2(started(sim), qPrintable(sim.errorOutput));
    const QByteArray stored = assistant->exchange(SettingsRequest);
    QCOMPARE(stored.left(1).toHex(), QByteArray("02"));
    QCOMPARE(quint8(stored.at(1)), quint8(version.section('.', 0, 0).toUInt()));
    QCOMPARE(quint8(stored.at(2)), quint8(version.section('.', 1, 1).toUInt()));
    // LAN1 of the factory state, 192.168.1.100.
    QCOMPARE(stored.mid(3, 4).toHex(), QByteArray("c0a80164"));
    // The kind byte, two version bytes and the 47-byte fixed part come first, 3 + 47 = 50, so what
    // is left is the part that differs by version.
    QCOMPARE(stored.mid(50).toHex(), expectedTail.toHex());
}

// Whatever port a request comes from, the reply goes to the assistant's
// command port at the sender's address, where the Converter sends it.
void TestConverterSim::repliesGoToTheAssistantsPort()
{
    // Bound before the simulator starts, so no reply is lost. The port is fixed, so the test fails
    // if something else on the machine holds it.
    QUdpSocket assistantsPort;
    QVERIFY(assistantsPort.bind(QHostAddress::LocalHost, Peer::AssistantCommandPort));
    // No --reply-port here: the default is what is tested, so withState cannot be used.
    SimProcess sim({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--modbus-port"),
                    QStringLiteral("0"), QStringLiteral("--state"), statePath()});
    QVERIFY2(started(sim), qPrintable(sim.errorOutput));
    assistant->send(SettingsRequest);
    QVERIFY(QTest::qWaitFor([&] { return assistantsPort.hasPendingDatagrams(); }, 3000));
    QCOMPARE(assistantsPort.receiveDatagram().data().left(1).toHex(), QByteArray("02"));
    QVERIFY(assistant->replies().isEmpty());
    // 63 bytes: 3 for kind and version, 47 fixed, 1 for SSH, 10 for the name with its length, 2
    // for the factory-reset version.
    QVERIFY2(sim.errorOutput.contains(
                 QStringLiteral("-> StoredSettings, 63 bytes to 127.0.0.1:50026")),
             qPrintable(sim.errorOutput));
}

void TestConverterSim::writeIsCommittedOnlyByFinish()
{
    SimProcess sim(withState({}));
    QVERIFY2(started(sim), qPrintable(sim.errorOutput));

    // A 1.3-shaped request is the wrong length for software 2.3.
    assistant->send(QByteArray::fromHex("03") + FixedPart + QByteArray::fromHex("026162"));
    // Without the SSH byte the request has 51 bytes instead of 52. It is dropped in silence, and a
    // correct one is still accepted after it.
    QVERIFY(assistant->replies().isEmpty());
    QCOMPARE(assistant->exchange(NewSettings23), NewSettingsAck);
    // The acknowledgement only says the write was taken; until Finish nothing is in the state
    // file.
    QVERIFY(!QFile::exists(statePath()));

    QByteArray wrongTag = Finish;
    // Index 0 is the kind byte, so this changes the first byte of the tag.
    wrongTag[1] = char(wrongTag.at(1) + 1);
    assistant->send(wrongTag);
    QVERIFY(assistant->replies().isEmpty());
    // The refused Finish has not thrown the pending write away: the right one still commits it.
    QCOMPARE(assistant->exchange(Finish), FinishAck);

    // Read right after the acknowledgement, so the file has to be written before the reply is
    // sent.
    QFile state(statePath());
    QVERIFY(state.open(QIODevice::ReadOnly));
    const QByteArray json = state.readAll();
    QVERIFY2(json.contains("\"stationName\": \"ab\""), json.constData());
    QVERIFY2(json.contains("\"lan1Ip\": \"192.168.1.100\""), json.constData());
    // The first 3 bytes, kind and version, are skipped. The last two, 0100, are factory-reset
    // version 1.0, which a write does not carry.
    QCOMPARE(assistant->exchange(SettingsRequest).mid(3).toHex(),
             (FixedPart + QByteArray::fromHex("01026162") + QByteArray::fromHex("0100")).toHex());
}

void TestConverterSim::finishCommitsOnlyTheOperationJustAcknowledged_data()
{
    // Requests by name: Connect (SettingsRequest), Write (NewSettings),
    // Start, Data and End of a file transfer, Finish. The replies as their
    // kind bytes in hex.
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("replies");
    QTest::addColumn<bool>("settingsStored");
    QTest::addColumn<bool>("fileStored");

    QTest::newRow("a write") << QStringList{"Write", "Finish"} << "04 fe" << true << false;
    QTest::newRow("a transfer") << QStringList{"Start", "Data", "End", "Finish"} << "12 16 14 fe"
                                << false << true;
    // The start of a transfer drops the pending write, so the one Finish stores the file alone.
    QTest::newRow("a write left without Finish, then a transfer")
        << QStringList{"Write", "Start", "Data", "End", "Finish"} << "04 12 16 14 fe" << false
        << true;
    QTest::newRow("a transfer broken off, then a write")
        << QStringList{"Start", "Data", "Write", "Finish"} << "12 16 04 fe" << true << false;
    QTest::newRow("a whole file left without Finish, then Connect and a write")
        << QStringList{"Start", "Data", "End", "Connect", "Write", "Finish"} << "12 16 14 02 04 fe"
        << true << false;
    // Even a plain settings request cancels the pending write: Finish gets no reply, and nothing
    // is stored.
    QTest::newRow("Connect between a write and its Finish")
        << QStringList{"Write", "Connect", "Finish"} << "04 02" << false << false;
    QTest::newRow("Finish with nothing acknowledged")
        << QStringList{"Finish"} << "" << false << false;
    QTest::newRow("Finish before the file's end")
        << QStringList{"Start", "Data", "Finish"} << "12 16" << false << false;
    // The first Finish uses up the pending operation, so the second meets the same silence as a
    // Finish with nothing acknowledged.
    QTest::newRow("a second Finish commits nothing more")
        << QStringList{"Write", "Finish", "Finish"} << "04 fe" << true << false;
}

void TestConverterSim::finishCommitsOnlyTheOperationJustAcknowledged()
{
    QFETCH(QStringList, requests);
    QFETCH(QString, replies);
    QFETCH(bool, settingsStored);
    QFETCH(bool, fileStored);
    const QHash<QString, QByteArray> datagrams = {
        {"Connect", SettingsRequest},
        {"Write", NewSettings23},
        {"Start", fileTransferStartDatagram(QString::fromLatin1(Peer::SoftwareTargetPath))},
        {"Data", fileDataDatagram("new file")},
        {"End", fileTransferEndDatagram()},
        {"Finish", Finish},
    };
    SimProcess sim(withState({QStringLiteral("--quiet")}));
    QVERIFY2(started(sim), qPrintable(sim.errorOutput));

    // Sent without waiting for replies; the simulator has to take them in order, and the 300 ms
    // wait of replies() collects the answers to all of them.
    for (const QString &request : requests)
        assistant->send(datagrams.value(request));
    QStringList kinds;
    for (const QByteArray &reply : assistant->replies())
        kinds << reply.left(1).toHex();
    QCOMPARE(kinds.join(' '), replies);
    QFile state(statePath());
    // A missing file fails to open, so the left side is false without reading: one check covers
    // both stored and not stored.
    QCOMPARE(state.open(QIODevice::ReadOnly) && state.readAll().contains("\"stationName\": \"ab\""),
             settingsStored);
    QCOMPARE(QFile::exists(stateDir->filePath(QStringLiteral("Converter_new"))), fileStored);
}

void TestConverterSim::committedSettingsSurviveRestart()
{
    {
        // The block ends the first simulator before the second starts on the same state file.
        SimProcess sim(withState({}));
        QVERIFY2(started(sim), qPrintable(sim.errorOutput));
        QCOMPARE(assistant->exchange(NewSettings23), NewSettingsAck);
        QCOMPARE(assistant->exchange(Finish), FinishAck);
        // A write that is never finished is lost with the restart.
        QCOMPARE(assistant->exchange(patched(NewSettings23, 1, "0a000001")), NewSettingsAck);
    }
    SimProcess restarted(withState({}));
    // The new process may listen on another port, so the assistant is pointed at it again.
    QVERIFY2(started(restarted), qPrintable(restarted.errorOutput));
    // 47 fixed bytes and 4 for SSH and name make 51; the unfinished write would show as 0a000001
    // at the front.
    QCOMPARE(assistant->exchange(SettingsRequest).mid(3, 51).toHex(),
             (FixedPart + QByteArray::fromHex("01026162")).toHex());
}

void TestConverterSim::failedCommitIsNotAcknowledged()
{
    // The state file's folder is a plain file, so nothing can be written.
    QFile blocker(stateDir->filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SimProcess sim({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--reply-port"),
                    QString::number(assistant->port()), QStringLiteral("--state"),
                    blocker.fileName() + QStringLiteral("/state.json")});
    QVERIFY2(started(sim), qPrintable(sim.errorOutput));
    // The write itself is acknowledged, as it touches no file; the failure can show only at
    // Finish.
    QCOMPARE(assistant->exchange(NewSettings23), NewSettingsAck);
    assistant->send(Finish);
    QVERIFY(assistant->replies().isEmpty());
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("cannot write state file")),
             qPrintable(sim.errorOutput));
}

void TestConverterSim::faultInjection_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QList<QByteArray>>("replies");

    QByteArray otherTag = FinishAck;
    // Index 1 is the first tag byte; flipping one bit gives the tag that --wrong-tag has to send,
    // so only that byte may differ.
    otherTag[1] = char(otherTag.at(1) ^ 0x20);
    const QList<QByteArray> write{NewSettings23};
    const QList<QByteArray> writeAndFinish{NewSettings23, Finish};
    QTest::newRow("drop NewSettings by name")
        << QStringList{"--drop", "NewSettings"} << write << QList<QByteArray>{};
    QTest::newRow("drop Finish by number")
        << QStringList{"--drop", "255"} << writeAndFinish << QList<QByteArray>{NewSettingsAck};
    QTest::newRow("drop leaves other kinds alone")
        << QStringList{"--drop", "Finish"} << write << QList<QByteArray>{NewSettingsAck};
    QTest::newRow("duplicate NewSettings") << QStringList{"--duplicate", "NewSettings"} << write
                                           << QList<QByteArray>{NewSettingsAck, NewSettingsAck};
    // Only the answer to Finish is spoiled; the write's acknowledgement has no tag and stays as it
    // is.
    QTest::newRow("wrong tag") << QStringList{"--wrong-tag"} << writeAndFinish
                               << QList<QByteArray>{NewSettingsAck, otherTag};
}

void TestConverterSim::faultInjection()
{
    QFETCH(QStringList, faults);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QList<QByteArray>, replies);
    SimProcess sim(withState(faults << QStringLiteral("--quiet")));
    QVERIFY2(started(sim), qPrintable(sim.errorOutput));
    for (const QByteArray &request : requests)
        assistant->send(request);
    // Whole datagrams in order, so a missing, extra or altered reply fails, and an empty list
    // means silence for the 300 ms.
    QCOMPARE(assistant->replies(), replies);
}

void TestConverterSim::delayedReply()
{
    SimProcess sim(withState({"--delay", "800"}));
    QVERIFY2(started(sim), qPrintable(sim.errorOutput));
    assistant->send(NewSettings23);
    // Listens for the first 300 ms of the 800 ms delay, then for 1500 ms more, which ends well
    // after the reply is due.
    QVERIFY(assistant->replies(300).isEmpty());
    QCOMPARE(assistant->replies(1500), QList<QByteArray>{NewSettingsAck});
    // One line per datagram in and out.
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("<- NewSettings, 52 bytes from 127.0.0.1:")),
             qPrintable(sim.errorOutput));
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("-> NewSettingsAck, 1 byte to 127.0.0.1:")),
             qPrintable(sim.errorOutput));
}

// QTEST_GUILESS_MAIN makes a QCoreApplication, which the sockets and the waits in the assistant
// need for their events, with no display.
QTEST_GUILESS_MAIN(TestConverterSim)
#include "tst_convertersim.moc"
