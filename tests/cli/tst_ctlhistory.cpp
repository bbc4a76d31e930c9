// quorvelctl backup --history against simulated Converters, the repository
// read back with the git command line: a commit only for what changed, its
// message naming each field, a silent Converter's file kept, a repository
// git finds sound and clean, and one run at a time.
#include "ctlrun.h"
#include "ctlsuite.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace {

// The address is the first part of a Converter's file name in the repository and its stationName
// the second, as in Line7 + "_line7.json". git ls-files sorts by name, so Line7 has to sort before
// Line8.
const QString Line7 = OwnedLoopback::historyHost(11);
const QString Line8 = OwnedLoopback::historyHost(12);
const QString Silent = OwnedLoopback::historyHost(19);

const QStringList NoModbus{"--modbus-port", "0"};

// out is standard output followed by standard error, so a check for an empty out also fails on a
// warning. exitCode is -1 for a git that crashed.
struct GitResult {
    int exitCode = -1;
    QString out;
};

} // namespace

class TestCtlHistory : public CtlSuite
{
    Q_OBJECT

private slots:
    void init();
    void commitsOnlyWhatChanged();
    void silentConverterKeepsItsFile();
    void secondRunIsRefusedNamingTheFirst();
    void folderThatCannotHoldAHistory_data();
    void folderThatCannotHoldAHistory();

private:
    QString repository() const { return fixture->path("history"); }
    // No retries and a short --timeout keep a run with a stopped Converter brief. extra comes last
    // and adds options such as --history-author.
    CtlResult backup(const QStringList &targets, const QStringList &extra = {})
    {
        return runCtl(
            QStringList{"backup", "--history", repository(), "--timeout", "300", "--retries", "0"}
            + targets + extra);
    }
    // Works inside repository(), so the folder has to exist first. Trouble ends in qFatal()
    // because QVERIFY returns without a value and cannot stand in a method that returns one.
    GitResult git(const QStringList &arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(repository());
        process.start("git", arguments);
        if (!process.waitForFinished(30000))
            qFatal("git %s did not end", qPrintable(arguments.join(' ')));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()
                                  + process.readAllStandardError())};
    }
    // Counts the commits HEAD can reach. With no commit yet git prints an error instead of a
    // number, and toInt() makes that 0.
    int commits() const { return git({"rev-list", "--count", "HEAD"}).out.trimmed().toInt(); }
    // Blank lines are dropped, so index 0 is the subject and index 1 the first line of the body.
    QStringList lastMessageLines() const
    {
        return git({"show", "-s", "--format=%B", "HEAD"}).out.split('\n', Qt::SkipEmptyParts);
    }
    // git's own checks of a repository that a person can go on using.
    void verifySoundAndClean() const
    {
        // A failed check returns from this helper alone and the test would run on, so the tests
        // call it last.
        const GitResult fsck = git({"fsck", "--strict"});
        QVERIFY2(fsck.exitCode == 0, qPrintable(fsck.out));
        // Prints a line for each changed, untracked or ignored file, so a temporary file left
        // beside the backups fails the comparison with the empty string. Nothing under .git is
        // listed.
        const GitResult status = git({"status", "--porcelain", "--ignored"});
        QCOMPARE(status.exitCode, 0);
        QCOMPARE(status.out, QString());
    }
    // Needs the Converter's simulator running. The rest of the document goes back as get gave it,
    // so slaveId is the one field edited between two backups.
    void setSlaveId(const QString &address, int slaveId)
    {
        const CtlResult got = runCtl({"get", address});
        QJsonObject document = jsonObject(got.out.toUtf8());
        document.insert("slaveId", slaveId);
        fixture->writeFile("edited.json", QJsonDocument(document).toJson());
        const CtlResult set = runCtl({"set", address, fixture->path("edited.json"), "--wait", "0",
                                      "--read-back-at", address});
        if (set.exitCode != 0)
            qFatal("set failed: %s", qPrintable(set.err));
    }
};

void TestCtlHistory::init()
{
    // Qt Test calls this init() before each test, so the base class's runs only through this call.
    CtlSuite::init();
    // The state files are written before a test starts its simulators: 7 is the old value in the
    // expected "slaveId 7 -> 9".
    fixture->writeFile(
        CtlFixture::stateName(Line7),
        QJsonDocument(QJsonObject{{"stationName", "line7"}, {"slaveId", 7}}).toJson());
    fixture->writeFile(
        CtlFixture::stateName(Line8),
        QJsonDocument(QJsonObject{{"stationName", "line8"}, {"slaveId", 8}}).toJson());
}

void TestCtlHistory::commitsOnlyWhatChanged()
{
    fixture->startSim(Line7, NoModbus);
    fixture->startSim(Line8, NoModbus);
    for (int run = 0; run < 2; ++run) {
        const CtlResult result = backup({Line7, Line8});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    }
    QCOMPARE(commits(), 1);
    // A file holds get's document alone: no time, no tool version.
    const QString line7File = Line7 + "_line7.json";
    // HEAD: reads the committed content and not the file in the folder. Compared as JSON objects,
    // key order and spacing do not count.
    QCOMPARE(jsonObject(git({"show", "HEAD:" + line7File}).out.toUtf8()),
             jsonObject(runCtl({"get", Line7}).out.toUtf8()));
    QVERIFY(lastMessageLines().contains("Backed-Up-By: quorvelctl " QUORVEL_VERSION));
    QVERIFY2(git({"log", "-1", "--format=%an <%ae>"}).out.startsWith("quorvelctl backup <"),
             qPrintable(git({"log", "-1", "--format=%an"}).out));

    setSlaveId(Line7, 9);
    const CtlResult changed =
        backup({Line7, Line8}, {"--history-author", "Night Shift <ns@plant>"});
    QVERIFY2(changed.exitCode == 0, qPrintable(changed.err));
    QCOMPARE(commits(), 2);
    const QStringList message = lastMessageLines();
    QCOMPARE(message.mid(0, 2),
             (QStringList{"1 of 2 Converters changed", Line7 + " (line7): slaveId 7 -> 9"}));
    QVERIFY(message.at(2).startsWith("Backup-Time: "));
    // Compares the working folder with the commit before, so a change to line8's file would show
    // here, committed or not.
    QCOMPARE(git({"diff", "--name-only", "HEAD~1"}).out.trimmed(), line7File);
    QCOMPARE(git({"log", "-1", "--format=%an <%ae>"}).out.trimmed(),
             QStringLiteral("Night Shift <ns@plant>"));
    verifySoundAndClean();
}

void TestCtlHistory::silentConverterKeepsItsFile()
{
    fixture->startSim(Line7, NoModbus);
    SimProcess &line8 = fixture->startSim(Line8, NoModbus);
    QCOMPARE(backup({Line7, Line8}).exitCode, 0);
    line8.stop();
    setSlaveId(Line7, 9);
    const CtlResult result = backup({Line7, Line8});
    QVERIFY2(result.exitCode == 1, qPrintable(result.err));
    QCOMPARE(commits(), 2);
    // The total counts the Converters that answered: of two asked one was silent, hence 1 of 1 and
    // not 1 of 2.
    QCOMPARE(lastMessageLines().mid(0, 3),
             (QStringList{"1 of 1 Converters changed, 1 did not answer",
                          Line7 + " (line7): slaveId 7 -> 9",
                          Line8 + " (line8): no answer; its file is kept"}));
    QCOMPARE(git({"ls-files"}).out.split('\n', Qt::SkipEmptyParts),
             (QStringList{Line7 + "_line7.json", Line8 + "_line8.json"}));
    verifySoundAndClean();
}

void TestCtlHistory::secondRunIsRefusedNamingTheFirst()
{
    fixture->startSim(Line7, NoModbus);
    fixture->startSim(Silent, NoModbus + QStringList{"--drop", "SettingsRequest"});
    QCOMPARE(backup({Line7}).exitCode, 0);

    // The first run waits on a Converter that never answers.
    QProcess first;
    // Started without waiting for its end, as the test has to go on while this run holds the lock.
    // The long --timeout has to outlast the wait for the lock file and the second run.
    first.start(QStringLiteral(QUORVELCTL), {"backup", "--history", repository(), Silent,
                                             "--timeout", "20000", "--retries", "0"});
    QVERIFY(first.waitForStarted());
    const QString lockFile = repository() + "/.git/quorvelctl-backup.lock";
    // The " on " closes the number, so pid 41 is not taken for pid 412.
    const QString named = QStringLiteral("pid %1 on ").arg(first.processId());
    // Waits for the text and not just for the file, which may exist before it is written.
    QVERIFY(QTest::qWaitFor([&] {
        QFile lock(lockFile);
        return lock.open(QIODevice::ReadOnly)
               && QString::fromUtf8(lock.readAll()).startsWith(named);
    }));
    const CtlResult second = backup({Line7});
    QCOMPARE(second.exitCode, 3);
    QVERIFY2(second.err.contains("another backup run is writing it: " + named),
             qPrintable(second.err));
    QVERIFY2(second.elapsedMs < 5000, "refused at once");

    // A run killed with its lock held blocks nobody.
    ::kill(pid_t(first.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the run had no chance to remove its lock file. The wait makes
    // sure the process is gone before the third run.
    QVERIFY(first.waitForFinished());
    setSlaveId(Line7, 9);
    const CtlResult third = backup({Line7});
    QVERIFY2(third.exitCode == 0, qPrintable(third.err));
    QCOMPARE(commits(), 2);
    verifySoundAndClean();
}

void TestCtlHistory::folderThatCannotHoldAHistory_data()
{
    QTest::addColumn<QStringList>("prepare");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("a folder with files and no repository")
        << QStringList{} << "notes.txt" << QByteArray("mine\n")
        << "is neither a git repository nor an empty folder";
    QTest::newRow("a bare repository") << QStringList{"init", "--bare", "-q"} << QString()
                                       << QByteArray() << "is a bare repository";
    QTest::newRow("an untracked file")
        << QStringList{"init", "-q"} << "notes.txt" << QByteArray("mine\n")
        << "notes.txt has changes that are not committed";
}

void TestCtlHistory::folderThatCannotHoldAHistory()
{
    QFETCH(QStringList, prepare);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    fixture->startSim(Line7, NoModbus);
    QVERIFY(QDir().mkpath(repository()));
    if (!prepare.isEmpty())
        QCOMPARE(git(prepare).exitCode, 0);
    if (!file.isEmpty())
        fixture->writeFile("history/" + file, content);
    const CtlResult result = backup({Line7});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(refusal), qPrintable(result.err));
    QVERIFY(!QFile::exists(repository() + "/" + Line7 + "_line7.json"));
    // A file that was there before has to survive the refusal byte for byte.
    if (!file.isEmpty())
        QCOMPARE(fixture->readFile("history/" + file), content);
}

QTEST_GUILESS_MAIN(TestCtlHistory)
#include "tst_ctlhistory.moc"
