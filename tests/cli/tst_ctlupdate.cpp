// quorvelctl update against a simulated Converter that loses or delays its
// replies: a failed transfer exits with its code and commits nothing.
#include "ctlrun.h"
#include "ctlsuite.h"

#include "link/serviceaccesscode.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace {
// Runs quorvelctl update against a simulated Converter and checks three things: the exit code,
// what the command prints, and the file the simulator holds afterwards. Before each test, init()
// writes a new file to send and puts an older one in the simulator's directory. The test then
// starts the simulator with the faults it needs and runs the command. Whether an update was
// committed is read from installedContent(), which must equal either the sent bytes or the older
// text.
const QString Converter = OwnedLoopback::host(2);
} // namespace

class TestCtlUpdate : public CtlSuite
{
    Q_OBJECT

private slots:
    void init();

    void updateCommitsTheWholeFile();
    void failedStepCommitsNothing_data();
    void failedStepCommitsNothing();
    void interruptedOnTheWay_data();
    void interruptedOnTheWay();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void serviceCodeSources_data();
    void serviceCodeSources();
    void waitShowsTheVersionsAfterTheRestart();

private:
    // The file that a commit replaces: init() puts the older content here and the tests read it
    // back after the run.
    QString installed() const
    {
        return QDir(fixture->filesDir(Converter)).filePath(QStringLiteral("Converter_new"));
    }
    // Gives an empty array if the file can't be opened. That equals neither the sent bytes nor the
    // older text, so a missing file fails the comparison.
    QByteArray installedContent() const
    {
        QFile file(installed());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The bytes of the file being sent, kept to compare with what was installed.
    QByteArray executable;
};

// Qt Test calls this before every test function and every data row, so no row sees what another
// one installed. It takes the place of the base class's init(), which therefore has to be called
// here, before the fixture is used.
void TestCtlUpdate::init()
{
    CtlSuite::init();
    // Two full chunks and a short one.
    executable.clear();
    // The pattern repeats every 256 bytes, which does not divide the 500-byte chunk. The chunks
    // thus start with different bytes (0, 172 and 88), and swapped or repeated chunks would show
    // in the comparison.
    for (int i = 0; i < 1234; ++i)
        executable.append(char(i * 7));
    fixture->writeFile(QStringLiteral("Converter"), executable);
    QVERIFY(QDir().mkpath(fixture->filesDir(Converter)));
    // Closed, and so flushed to disk, when init() returns, before a test starts the simulator.
    QFile previous(installed());
    QVERIFY(previous.open(QIODevice::WriteOnly));
    previous.write("the previous software");
}

void TestCtlUpdate::updateCommitsTheWholeFile()
{
    fixture->startSim(Converter, {"--modbus-port", "0"});
    const CtlResult result = runCtl(
        {"update", Converter, fixture->path("Converter"), "--service-code", serviceAccessCode()});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith("Updated: 1234 bytes"), qPrintable(result.out));
    // Not a terminal: one line per 10 %.
    QVERIFY2(result.err.contains("39 % (500 of 1234 bytes)\n"), qPrintable(result.err));
    QVERIFY2(result.err.endsWith("100 % (1234 of 1234 bytes)\n"), qPrintable(result.err));
    QCOMPARE(installedContent(), executable);
}

void TestCtlUpdate::failedStepCommitsNothing_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("bytes"); // acknowledged, as --json reports them

    QTest::newRow("FileTransferStartAck lost") << QStringList{"--drop", "FileTransferStart"} << 1
                                               << "no acknowledgement of FileTransferStart" << 0;
    // The lost reply is the one to the first chunk, so no byte counts as acknowledged.
    QTest::newRow("FileDataAck lost") << QStringList{"--drop", "FileData"} << 1
                                      << "no acknowledgement of the chunk at byte 0" << 0;
    // All the data was acknowledged, hence 1234 bytes, yet nothing may be installed, because the
    // transfer did not get as far as Finish.
    QTest::newRow("FileTransferEndAck lost") << QStringList{"--drop", "FileTransferEnd"} << 1
                                             << "no acknowledgement of FileTransferEnd" << 1234;
    // 600 ms is twice the 300 ms timeout that the test sets, so the very first step already fails.
    QTest::newRow("every reply late")
        << QStringList{"--delay", "600"} << 1 << "no acknowledgement of FileTransferStart" << 0;
    // The Converter has had Finish: it may have committed (the simulator has).
    QTest::newRow("FinishAck without the tag: may be installed")
        << QStringList{"--wrong-tag"} << 5
        << "Finish was sent but " + Converter
               + " answered it without the finish tag; the update may or may not be installed"
        << 1234;
}

void TestCtlUpdate::failedStepCommitsNothing()
{
    QFETCH(QStringList, faults);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(int, bytes);

    fixture->startSim(Converter, QStringList{"--modbus-port", "0"} + faults);
    // With no retries, one missing reply is enough to fail the step. The JSON report goes to
    // standard output and the failure text to standard error, so both can be checked in one run.
    const CtlResult result =
        runCtl({"update", Converter, fixture->path("Converter"), "--service-code",
                serviceAccessCode(), "--timeout", "300", "--retries", "0", "--json"});
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains("UPDATE FAILED: " + message), qPrintable(result.err));
    const QJsonObject report = jsonObject(result.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), exitCode);
    // Compared as a JSON value on purpose: a missing key is undefined and fails here, whereas
    // toBool() would turn it into false and pass.
    QCOMPARE(report.value("updated"), QJsonValue(false));
    QCOMPARE(report.value("bytes").toInt(), bytes);
    // Late replies may still arrive; nothing of them may be committed.
    QTest::qWait(700);
    // The 700 ms wait outlasts the 600 ms delay of the slowest row. Exit code 5 is the one case
    // where the simulator did commit, so there the new content is expected.
    QCOMPARE(installedContent(), exitCode == 5 ? executable : QByteArray("the previous software"));
}

void TestCtlUpdate::interruptedOnTheWay_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Stands in for the path of the sent file, which the test gets from the fixture and puts in
    // before comparing.
    const QString file = QStringLiteral("FILE ");
    QTest::newRow("the file shrinks") << "shrink" << 3 << file + "shrank during the transfer";
    QTest::newRow("the file grows") << "grow" << 3 << file + "grew during the transfer";
    // 130 is the shell's convention for SIGINT, 128 + 2. The newline at the end of the message
    // makes sure that nothing follows it on the line.
    QTest::newRow("Ctrl-C") << "interrupt" << 130
                            << "interrupted before Finish; nothing was installed\n";
}

// After the first chunk the file changes or the engineer presses Ctrl-C:
// the command says so and the Converter keeps its software.
void TestCtlUpdate::interruptedOnTheWay()
{
    QFETCH(QString, change);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // Slow acknowledgements leave time to act after the first chunk.
    fixture->startSim(Converter, {"--modbus-port", "0", "--delay", "150"});
    // Started directly rather than through runCtl, because the test has to act while the command
    // is still running.
    QProcess update;
    update.start(QStringLiteral(QUORVELCTL), {"update", Converter, fixture->path("Converter"),
                                              "--service-code", serviceAccessCode()});
    // Each read empties the process's buffer, so the pieces are joined: "39 %" could arrive split
    // over two reads. That text is the progress after the first 500 bytes.
    QByteArray progress;
    QVERIFY(QTest::qWaitFor(
        [&] { return (progress += update.readAllStandardError()).contains("39 %"); }, 5000));
    // Growing takes the file from 1234 to 1238 bytes. Shrinking cuts it to 600, inside the second
    // chunk, so the bytes already sent stay as they were.
    QFile file(fixture->path("Converter"));
    if (change == "grow")
        QVERIFY(file.open(QIODevice::Append) && file.write("more") == 4);
    else if (change == "shrink")
        QVERIFY(file.resize(600));
    else
        ::kill(pid_t(update.processId()), SIGINT);
    // Has to come before the wait: the four appended bytes may still sit in QFile's buffer, and
    // closing writes them to disk where the command can notice them.
    file.close();
    QVERIFY(update.waitForFinished(10000));
    QCOMPARE(update.exitCode(), exitCode);
    // Adds what was printed after the loop above stopped reading, which is where the failure
    // message is.
    progress += update.readAllStandardError();
    message.replace("FILE", fixture->path("Converter"));
    QVERIFY2(progress.contains("UPDATE FAILED: " + message.toUtf8()), progress.constData());
    QVERIFY(!update.readAllStandardOutput().contains("Updated"));
    QCOMPARE(installedContent(), QByteArray("the previous software"));
}

void TestCtlUpdate::refusedBeforeSending_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("wrong service code") << QStringList{"--service-code", "314.271.618.140"} << 2
                                        << "does not match the service access code";
    QTest::newRow("no service code") << QStringList{} << 2 << "the service code is required";
    // 0 and "soon" get different messages: 0 is a number within the accepted 0 to 3600 but gives
    // no time to wait, while "soon" is no number at all.
    QTest::newRow("wait of no time")
        << QStringList{"--service-code", serviceAccessCode(), "--wait", "0"} << 2
        << "--wait needs a number of seconds above 0";
    QTest::newRow("wait of no number")
        << QStringList{"--service-code", serviceAccessCode(), "--wait", "soon"} << 2
        << "--wait needs a number from 0 to 3600";
    // Relies on the simulator reporting software 2.2, as the test starts it. This refusal has exit
    // code 3, unlike the argument errors above, which give 2.
    QTest::newRow("factory reset before 2.3")
        << QStringList{"--factory-reset", "--any-name", "--service-code", serviceAccessCode()} << 3
        << "the factory-reset tool can be updated from software 2.3 on";
}

void TestCtlUpdate::refusedBeforeSending()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    fixture->startSim(Converter, {"--modbus-port", "0", "--software-version", "2.2"});
    // Every row runs twice, as plain text and with --json. Exit code and message on standard error
    // must be the same both times.
    for (const bool json : {false, true}) {
        const CtlResult result =
            runCtl(QStringList{"update", Converter, fixture->path("Converter")} + arguments
                   + (json ? QStringList{"--json"} : QStringList()));
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        if (!json)
            continue;
        // Refused before a word to the Converter: the reason, as data.
        const QJsonObject report = jsonObject(result.out.toUtf8());
        // Compared as a JSON value, so a report without the key fails instead of reading as 0.
        QCOMPARE(report.value("exitCode"), QJsonValue(exitCode));
        if (exitCode == 2)
            QVERIFY2(report.value("errors").toArray().first().toString().contains(message),
                     qPrintable(result.out));
    }
    QCOMPARE(installedContent(), QByteArray("the previous software"));
}

// The code can stay out of process lists: from a file or the environment.
void TestCtlUpdate::serviceCodeSources_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Empty means that the variable is not set for the row.
    QTest::addColumn<QString>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("from the environment") << QStringList{} << serviceAccessCode() << 0 << QString();
    // A bare name ending in .txt; the test turns it into a path within the fixture.
    QTest::newRow("from a file") << QStringList{"--service-code-file", "code.txt"} << QString() << 0
                                 << QString();
    QTest::newRow("a wrong code in the environment")
        << QStringList{} << "314.271.618.140" << 2 << "does not match the service access code";
    // The environment holds a wrong code, so exit code 0 shows that the option was the one used.
    QTest::newRow("the option wins over the environment")
        << QStringList{"--service-code", serviceAccessCode()} << "314.271.618.140" << 0
        << QString();
    QTest::newRow("option and file both given")
        << QStringList{"--service-code", serviceAccessCode(), "--service-code-file", "code.txt"}
        << QString() << 2 << "give the service code once";
    // The test writes code.txt but not this file.
    QTest::newRow("an unreadable code file") << QStringList{"--service-code-file", "missing.txt"}
                                             << QString() << 2 << "--service-code-file";
}

void TestCtlUpdate::serviceCodeSources()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    fixture->startSim(Converter, {"--modbus-port", "0"});
    // The newline at the end is deliberate: the row that reads the code from this file succeeds
    // only if the command ignores it.
    fixture->writeFile(QStringLiteral("code.txt"), serviceAccessCode().toUtf8() + '\n');
    for (QString &argument : arguments)
        if (argument.endsWith(".txt"))
            argument = fixture->path(argument);
    if (!environment.isEmpty())
        qputenv("QUORVEL_SERVICE_CODE", environment.toUtf8());
    const CtlResult result =
        runCtl(QStringList{"update", Converter, fixture->path("Converter")} + arguments);
    // Must come before the checks: a failing QCOMPARE or QVERIFY2 returns at once, and the
    // variable would remain set for the rows that follow.
    qunsetenv("QUORVEL_SERVICE_CODE");
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Holds for successful and refused runs alike: the right code must not be repeated on standard
    // error.
    QVERIFY(!result.err.contains(serviceAccessCode()));
    QCOMPARE(installedContent(), exitCode == 0 ? executable : QByteArray("the previous software"));
}

void TestCtlUpdate::waitShowsTheVersionsAfterTheRestart()
{
    // The test content carries no version of its own, so the simulator reports the same versions
    // before and after. The tool version 1.4 is set here to be recognised in both lines.
    fixture->startSim(Converter, {"--modbus-port", "0", "--factory-reset-version", "1.4"});
    const CtlResult result = runCtl({"update", Converter, fixture->path("Converter"),
                                     "--service-code", serviceAccessCode(), "--wait", "5"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("Before: software 2.3, factory-reset tool 1.4\n"
                                 "After:  software 2.3, factory-reset tool 1.4\n"),
             qPrintable(result.out));
    QCOMPARE(installedContent(), executable);
}

QTEST_GUILESS_MAIN(TestCtlUpdate)
#include "tst_ctlupdate.moc"
