// quorvelctl update on many Converters in one run: each Converter comes out
// on its own (updated, silent, refusing, retried after a late reply), only
// those reported updated hold the new file, a reply forged from one
// Converter's address moves no other transfer on, Ctrl-C sends no Finish,
// and a range into a log: its empty addresses absent, each transfer's
// progress in lines.
#include "ctlrun.h"
#include "ctlsuite.h"

#include "tests/support/proxiedconverter.h"

#include "link/serviceaccesscode.h"
#include "linkclient/commandlink.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <csignal>

namespace {
constexpr int TimeoutMs = 500;
// Past the step's timeout but within the wait that drops late replies
// before a retry, so that the retry must not take it.
constexpr int LateMs = TimeoutMs + 250;
const QString Timeout = QString::number(TimeoutMs);
const QString Installed = QStringLiteral("Converter_new");
const QString InstalledTool = QStringLiteral("ConvFactRes_new");

QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const LinkFault &faultNamed(const char *name)
{
    const auto &faults = linkFaults();
    const auto fault = std::find_if(faults.begin(), faults.end(), [name](const LinkFault &f) {
        return qstrcmp(f.name, name) == 0;
    });
    if (fault == faults.end())
        qFatal("no fault %s", name);
    return *fault;
}

// The report's object of each Converter, by address.
QHash<QString, QJsonObject> convertersOf(const QJsonObject &report)
{
    QHash<QString, QJsonObject> converters;
    for (const QJsonValue &converter : report.value("converters").toArray())
        converters.insert(converter["address"].toString(), converter.toObject());
    return converters;
}
} // namespace

class TestCtlUpdateMany : public CtlSuite
{
    Q_OBJECT

private slots:

    void eachConverterComesOutOnItsOwn();
    void forgedRepliesMoveNoOtherTransfer();
    void interruptedRunSendsNoFinish();
    void rangeIntoALog();

private:
    // The file `name` of `bytes` in the test's directory, and the arguments
    // that update `targets` with it.
    QStringList updateArguments(const QStringList &targets, const QString &name,
                                const QByteArray &bytes) const
    {
        fixture->writeFile(name, bytes);
        return QStringList{"update"} + targets
               + QStringList{fixture->path(name), "--service-code", serviceAccessCode(),
                             "--timeout", Timeout};
    }
    QStringList filesOf(const QString &address) const
    {
        return QDir(fixture->filesDir(address)).entryList(QDir::Files);
    }
};

// Two fine Converters, one with no simulator at all, one that drops
// FileTransferStart, one on software 2.2 (no factory-reset tool update), one
// whose FileTransferEndAck comes late, once, and one that answers Finish
// without the finish tag: each gets its own outcome and the bytes it
// acknowledged, the run the worst, and the tool is committed only where it
// says "updated" or, after Finish, "may be installed".
void TestCtlUpdateMany::eachConverterComesOutOnItsOwn()
{
    const QStringList fine{OwnedLoopback::host(21), OwnedLoopback::host(22)};
    const QString absent = OwnedLoopback::host(23);
    const QString silent = OwnedLoopback::host(24);
    const QString refusing = OwnedLoopback::host(25);
    const QString late = OwnedLoopback::host(26);
    const QString wrongTag = OwnedLoopback::host(27);
    for (const QString &address : fine)
        fixture->startSim(address, {"--modbus-port", "0"});
    fixture->startSim(silent, {"--modbus-port", "0", "--drop", "FileTransferStart"});
    fixture->startSim(refusing, {"--modbus-port", "0", "--software-version", "2.2"});
    fixture->startSim(wrongTag, {"--modbus-port", "0", "--wrong-tag"});
    QTemporaryDir lateDirectory;
    ProxiedConverter proxied(lateDirectory.path(), late);
    QVERIFY2(proxied.start(), qPrintable(proxied.failure));
    proxied.injectFault(faultNamed("FileTransferEndAck late, which would send Finish"), LateMs);

    const QByteArray tool = transferContent(1700);
    const CtlResult result =
        runCtl(updateArguments(fine + QStringList{absent, silent, refusing, late, wrongTag},
                               "ConvFactRes", tool)
               + QStringList{"--factory-reset", "--retries", "1", "--json"});
    QVERIFY(proxied.settled());

    QCOMPARE(result.exitCode, 5);
    const QJsonObject report = jsonObject(result.out.toUtf8());
    QCOMPARE(report["exitCode"].toInt(), 5);
    const QHash<QString, QJsonObject> converters = convertersOf(report);
    const int size = int(tool.size());
    const QList<std::tuple<QString, QString, int, int>> expected = {
        {fine.at(0), "updated", 0, size},
        {fine.at(1), "updated", 0, size},
        {absent, "no answer", 1, 0},
        {silent, "no answer", 1, 0},
        {refusing, "refused", 3, 0},
        {late, "updated", 0, size},
        {wrongTag, "may be installed", 5, size}};
    for (const auto &[address, outcome, exitCode, bytes] : expected) {
        QCOMPARE(converters[address]["outcome"].toString(), outcome);
        QCOMPARE(converters[address]["exitCode"].toInt(), exitCode);
        QCOMPARE(converters[address]["bytes"].toInt(), bytes);
    }
    QVERIFY2(result.err.contains(wrongTag + ": may be installed: Finish was sent but " + wrongTag
                                 + " answered it without the finish tag"),
             qPrintable(result.err));
    QCOMPARE(converters[fine.at(0)]["before"]["factoryResetTool"].toString(), "1.0");
    QVERIFY(converters[absent]["before"].isNull());
    QVERIFY2(converters[refusing]["message"].toString().contains("runs software 2.2"),
             qPrintable(result.err));
    QVERIFY2(result.err.contains(late + ": no acknowledgement of FileTransferEnd within " + Timeout
                                 + " ms; retry 1 of 1"),
             qPrintable(result.err));

    for (const QString &address : fine + QStringList{wrongTag}) {
        QCOMPARE(filesOf(address), QStringList{InstalledTool});
        QCOMPARE(contents(QDir(fixture->filesDir(address)).filePath(InstalledTool)), tool);
    }
    for (const QString &address : {absent, silent, refusing})
        QCOMPARE(filesOf(address), QStringList());
    QCOMPARE(ProxiedConverter::contents(lateDirectory.filePath(InstalledTool)), tool);
    QVERIFY(!QFile::exists(lateDirectory.filePath(Installed)));
}

// A socket on one target's command port that is no Converter keeps sending
// every acknowledgement of a transfer to the assistant's port. Its own
// target gets no settings from it and fails; the others' transfers, slowed
// down so that they run while its channel is open, take none of it: with no
// retries, one forged acknowledgement taken would fail them.
void TestCtlUpdateMany::forgedRepliesMoveNoOtherTransfer()
{
    const QStringList honest{OwnedLoopback::host(31), OwnedLoopback::host(32)};
    const QString forger = OwnedLoopback::host(33);
    for (const QString &address : honest)
        fixture->startSim(address, {"--modbus-port", "0", "--delay", "2"});
    QUdpSocket forged;
    QVERIFY(forged.bind(QHostAddress(forger), Peer::ConverterCommandPort));
    QList<int> requestsToForger;
    QObject::connect(&forged, &QUdpSocket::readyRead, &forged, [&] {
        while (forged.hasPendingDatagrams())
            requestsToForger << datagramKind(forged.receiveDatagram().data());
    });
    QTimer forging;
    QObject::connect(&forging, &QTimer::timeout, &forged, [&] {
        for (const Peer::Kind kind : {Peer::FileTransferStartAck, Peer::FileDataAck,
                                      Peer::FileTransferEndAck, Peer::FinishAck})
            forged.writeDatagram(QByteArray(1, char(kind)), QHostAddress::LocalHost,
                                 Peer::AssistantCommandPort);
    });
    forging.start(1);

    const QByteArray software = transferContent(60000);
    const CtlResult result =
        runCtl(updateArguments(honest + QStringList{forger}, "Converter", software)
               + QStringList{"--retries", "0", "--json"});
    forging.stop();
    QCOMPARE(result.exitCode, 1);
    const QHash<QString, QJsonObject> converters = convertersOf(jsonObject(result.out.toUtf8()));
    QCOMPARE(converters[forger]["exitCode"].toInt(), 1);
    QCOMPARE(converters[forger]["message"].toString(),
             "no Converter answered at " + forger + " within " + Timeout + " ms");
    QCOMPARE(requestsToForger, QList<int>{Peer::SettingsRequest});
    for (const QString &address : honest) {
        QCOMPARE(converters[address]["exitCode"].toInt(), 0);
        QCOMPARE(contents(QDir(fixture->filesDir(address)).filePath(Installed)), software);
    }
}

// Ctrl-C while two transfers run and a third waits for its turn: the two say
// they were interrupted before Finish, the third never starts, no Finish goes
// out and no Converter holds the new file.
void TestCtlUpdateMany::interruptedRunSendsNoFinish()
{
    const QStringList targets{OwnedLoopback::host(41), OwnedLoopback::host(42),
                              OwnedLoopback::host(43)};
    for (const QString &address : targets)
        fixture->startSim(address, {"--modbus-port", "0", "--delay", "50"});
    QProcess update;
    update.start(QStringLiteral(QUORVELCTL),
                 updateArguments(targets, "Converter", transferContent(20000))
                     + QStringList{"--parallel", "2"});
    QByteArray progress;
    QVERIFY(QTest::qWaitFor(
        [&] {
            progress += update.readAllStandardError();
            return progress.count("file transfer started") == 2;
        },
        10000));
    ::kill(pid_t(update.processId()), SIGINT);
    QVERIFY(update.waitForFinished(10000));
    progress += update.readAllStandardError();

    QCOMPARE(update.exitCode(), 130);
    QCOMPARE(progress.count(": interrupted: interrupted before Finish; nothing was installed\n"),
             2);
    QCOMPARE(progress.count(": not started: interrupted before its turn\n"), 1);
    QVERIFY2(!progress.contains("Finish sent"), progress.constData());
    for (const QString &address : targets)
        QCOMPARE(filesOf(address), QStringList());
}

// A /29 with Converters at its first and last hosts and one that answers
// but drops FileTransferStart, the rest empty, into a pipe as from cron: the
// empty ones are absent, the silent one fails, and each transfer says how far
// it has come every tenth of the way.
void TestCtlUpdateMany::rangeIntoALog()
{
    const QString first = OwnedLoopback::host(49);
    const QString silent = OwnedLoopback::host(50);
    const QString last = OwnedLoopback::host(54);
    for (const QString &address : {first, last})
        fixture->startSim(address, {"--modbus-port", "0"});
    fixture->startSim(silent, {"--modbus-port", "0", "--drop", "FileTransferStart"});

    const QByteArray software = transferContent(20000);
    const CtlResult result =
        runCtl(updateArguments({OwnedLoopback::range(48, 29)}, "Converter", software)
               + QStringList{"--retries", "0", "--json"});
    QCOMPARE(result.exitCode, 1);
    const QJsonObject report = jsonObject(result.out.toUtf8());
    const QHash<QString, QJsonObject> converters = convertersOf(report);
    QCOMPARE(converters.size(), 3);
    QCOMPARE(converters[first]["outcome"].toString(), "updated");
    QCOMPARE(converters[last]["outcome"].toString(), "updated");
    QCOMPARE(converters[silent]["outcome"].toString(), "no answer");
    QCOMPARE(report["absent"].toArray(),
             QJsonArray(
                 {OwnedLoopback::host(51), OwnedLoopback::host(52), OwnedLoopback::host(53)}));
    QCOMPARE(report["leftOut"].toArray().size(), 2);
    for (const QString &address : {first, last}) {
        QCOMPARE(contents(QDir(fixture->filesDir(address)).filePath(Installed)), software);
        // A line in each tenth of the way, whatever its chunks make the percent.
        for (int tenth = 1; tenth < 10; ++tenth)
            QVERIFY2(result.err.contains(
                         QRegularExpression(QStringLiteral("%1: sending: %2\\d % \\(")
                                                .arg(QRegularExpression::escape(address))
                                                .arg(tenth))),
                     qPrintable(result.err));
    }
    QCOMPARE(filesOf(silent), QStringList());
    QVERIFY2(result.err.contains(OwnedLoopback::host(51) + ": absent\n"), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestCtlUpdateMany)
#include "tst_ctlupdatemany.moc"
