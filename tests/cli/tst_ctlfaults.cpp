// quorvelctl update and set against the shared table of command-link faults,
// through a proxy in front of converter-sim: a lost or late reply at any step
// ends the command with exit code 1 and nothing sent after it; the Converter's
// stored file and configuration change only when it answered Finish, and then
// the command says, with exit code 5, that the work may be installed.
#include "ctlrun.h"
#include "exitcode.h"

#include "tests/support/hostileupdatestage.h"
#include "tests/support/ownedloopback.h"
#include "tests/support/proxiedconverter.h"

#include "link/serviceaccesscode.h"

#include <QTemporaryDir>

namespace {
constexpr int TimeoutMs = 400;
// Past the command's timeout, so that it has given up first.
constexpr int LateMs = TimeoutMs + 300;
const QString Converter = OwnedLoopback::converterOf(OwnedLoopback::Program::CtlFaults);
const QString Timeout = QString::number(TimeoutMs);
} // namespace

class TestCtlFaults : public QObject
{
    Q_OBJECT

private slots:
    void linkFault_data() { addLinkFaultRows(); }
    void linkFault();
    void hostileUpdate_data() { addHostileUpdateRows(false); }
    void hostileUpdate();
    void retriesOnlyBeforeFinish_data();
    void retriesOnlyBeforeFinish();

private:
    // A document of the Converter's configuration with another station name.
    static QString writeSettings(const QTemporaryDir &directory, const QString &stationName);
    // The command that runs into `fault`: an update of `bytes`, or a write of
    // the station name `name`; empty when it cannot be prepared.
    static QStringList commandFor(const LinkFault &fault, const QTemporaryDir &directory,
                                  const QByteArray &bytes, const QString &name);
};

QString TestCtlFaults::writeSettings(const QTemporaryDir &directory, const QString &stationName)
{
    const QString fileName = directory.filePath("settings.json");
    if (runCtl({"get", Converter, "-o", fileName, "--timeout", Timeout}).exitCode != 0)
        return QString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return QString();
    QJsonObject document = jsonObject(file.readAll());
    document.insert("stationName", stationName);
    file.resize(0);
    file.write(QJsonDocument(document).toJson());
    return fileName;
}

QStringList TestCtlFaults::commandFor(const LinkFault &fault, const QTemporaryDir &directory,
                                      const QByteArray &bytes, const QString &name)
{
    if (!fault.transfer) {
        const QString settings = writeSettings(directory, name);
        return settings.isEmpty() ? QStringList()
                                  : QStringList{"set", Converter, settings, "--no-verify"};
    }
    const QString executable = directory.filePath("Converter");
    QFile file(executable);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringList();
    return QStringList{"update", Converter, executable, "--service-code", serviceAccessCode()};
}

void TestCtlFaults::linkFault()
{
    QFETCH(int, row);
    const LinkFault &fault = linkFaults().at(row);
    const bool committed = fault.converterCommits();

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    ProxiedConverter converter(directory.path(), Converter);
    QVERIFY2(converter.start(), qPrintable(converter.failure));
    QVERIFY(converter.storeFile("old"));
    const QString factoryName = converter.storedStationName();
    const QByteArray bytes = transferContent();
    const QStringList arguments = commandFor(fault, directory, bytes, "faulty-write");
    QVERIFY(!arguments.isEmpty());

    converter.injectFault(fault, LateMs);
    // One attempt: the fault strikes once, and a retry would get through.
    const CtlResult result =
        runCtl(arguments + QStringList{"--timeout", Timeout, "--retries", "0"});
    QVERIFY(converter.settled());

    QCOMPARE(result.exitCode, committed ? 5 : 1);
    QCOMPARE(converter.requestsAfterFault, 0);
    QVERIFY2(result.err.contains(committed ? "may or may not be" : "within " + Timeout + " ms"),
             qPrintable(result.err));
    QCOMPARE(converter.storedFile(), committed && fault.transfer ? bytes : QByteArray("old"));
    QCOMPARE(converter.storedStationName(),
             committed && !fault.transfer ? "faulty-write" : factoryName);
}

// The shared table of hostile files and peers: refused before anything is
// sent (exit 2), or failed before FileTransferEnd (exit 3); never committed.
void TestCtlFaults::hostileUpdate()
{
    QFETCH(int, row);
    const HostileUpdate &update = hostileUpdates().at(row);
    HostileUpdateStage stage(update, Converter);
    QVERIFY2(stage.set("old"), qPrintable(stage.failure));
    ProxiedConverter &converter = stage.converter;

    stage.play();
    QStringList arguments{
        "update",    Converter, stage.file->path, "--service-code", serviceAccessCode(),
        "--retries", "0",       "--timeout",      Timeout};
    if (update.factoryReset())
        arguments << "--factory-reset";
    const CtlResult result = runCtl(arguments);
    QVERIFY(converter.settled());

    QCOMPARE(result.exitCode, update.exitCode);
    QVERIFY2(result.err.contains(update.message), qPrintable(result.err));
    QVERIFY(!result.out.contains("Updated"));
    if (update.exitCode == 2)
        QCOMPARE(converter.requests, QList<int>());
    // Out of step shows at the latest while FileTransferEnd waits.
    if (update.peer == HostileUpdate::Peer::Honest)
        QVERIFY(!converter.requests.contains(Peer::FileTransferEnd));
    QVERIFY(!converter.requests.contains(Peer::Finish));
    QCOMPARE(converter.storedFile(), QByteArray("old"));
}

void TestCtlFaults::retriesOnlyBeforeFinish_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const auto rowNamed = [](const char *name) {
        for (int row = 0; row < int(linkFaults().size()); ++row)
            if (qstrcmp(linkFaults().at(row).name, name) == 0)
                return row;
        qFatal("no fault %s", name);
    };
    // FileTransferStart makes the Converter drop what it received.
    QTest::newRow("a lost FileDataAck: again from FileTransferStart")
        << rowNamed("first FileDataAck lost") << 0 << "retry 1 of 2 from FileTransferStart";
    // Once Finish is out the Converter may have installed: never again.
    QTest::newRow("a lost FinishAck: no retry") << rowNamed("FinishAck of a transfer lost") << 5
                                                << "the update may or may not be installed";
    // The Converter keeps only the latest NewSettings; the same again changes nothing.
    QTest::newRow("a lost NewSettingsAck: NewSettings again")
        << rowNamed("NewSettingsAck lost") << 0 << "retry 1 of 2";
    QTest::newRow("a lost FinishAck of a write: no retry")
        << rowNamed("FinishAck of a write lost") << 5 << "may or may not be stored";
}

void TestCtlFaults::retriesOnlyBeforeFinish()
{
    QFETCH(int, row);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const LinkFault &fault = linkFaults().at(row);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    ProxiedConverter converter(directory.path(), Converter);
    QVERIFY2(converter.start(), qPrintable(converter.failure));
    const QByteArray bytes = transferContent();
    const QStringList arguments = commandFor(fault, directory, bytes, "retried-write");
    QVERIFY(!arguments.isEmpty());

    converter.injectFault(fault, LateMs);
    const CtlResult result = runCtl(arguments + QStringList{"--timeout", Timeout});
    QVERIFY(converter.settled());

    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(converter.requestsAfterFault > 0, exitCode == 0);
    // Retried or not, the Converter ends up with the work, once.
    if (fault.transfer)
        QCOMPARE(converter.storedFile(), bytes);
    else
        QCOMPARE(converter.storedStationName(), QStringLiteral("retried-write"));
}

QTEST_GUILESS_MAIN(TestCtlFaults)
#include "tst_ctlfaults.moc"
