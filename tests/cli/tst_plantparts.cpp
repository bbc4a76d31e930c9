// The pure parts of a run on many Converters: the targets file, which
// outcome stands for the run, and what the progress shows in a log.
#include "exitcode.h"
#include "plant/plantprogress.h"
#include "plant/plantreport.h"
#include "plant/planttargets.h"

#include <QTest>

// Calls the targets-file parser, the exit-code ranking and the progress writer directly, with no
// Converter, socket or process behind them. The parser and the ranking are driven by tables: Qt
// Test calls the slot ending in _data first, then the slot of the same name once per row. The
// progress slots each build their own PlantProgress over a QString, feed it calls in a fixed order
// and check the text it wrote. No slot leaves state behind for another.
class TestPlantParts : public QObject
{
    Q_OBJECT

private slots:
    void targetFile_data();
    void targetFile();
    void runExitCode_data();
    void runExitCode();
    void progressInALog();
    void slowProgressInALog();
    void progressOnATerminalKeepsFinishedLines();
};

// A non-empty error is the start of the expected message and means that the whole file fails, good
// lines included; entries stays empty in such rows because it is not compared.
void TestPlantParts::targetFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("error");

    // Five lines give two entries: the comment after the range is cut off, no carriage return
    // sticks to an address, and the range stays one entry as written.
    QTest::newRow("addresses, ranges, comments, blank lines, CRLF")
        << "# line 3\r\n127.0.100.1\r\n\r\n127.0.100.8/30  # the dosing units\r\n   \n"
        << QStringList{"127.0.100.1", "127.0.100.8/30"} << "";
    QTest::newRow("only comments") << "# nothing yet\n\n" << QStringList{} << "";
    QTest::newRow("a host name, with its line") << "127.0.100.1\nplc-3\n"
                                                << QStringList{} << "line 2: ";
    QTest::newRow("two addresses on one line") << "127.0.100.1 127.0.100.2\n"
                                               << QStringList{} << "line 1: ";
    QTest::newRow("a range too wide") << "\n\n10.0.0.0/16\n" << QStringList{} << "line 3: ";
    QTest::newRow("a NUL in a prefix, with its line")
        << QStringLiteral("127.0.100.1\n127.0.100.0/30") + QChar(0)
               + QStringLiteral(" 10.9.9.9/22\n")
        << QStringList{} << "line 2: ";
    QTest::newRow("a slash with no prefix, with its line") << "127.0.100.5/\n"
                                                           << QStringList{} << "line 1: ";
}

void TestPlantParts::targetFile()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QFETCH(QString, error);

    const Result<QStringList> found = targetFileEntries(text);
    const QString message = found ? QString() : found.failure().message;
    if (!error.isEmpty()) {
        QVERIFY(!found);
        // Only the start is compared, which pins the line number and leaves the wording after it
        // free.
        QVERIFY2(message.startsWith(error), qPrintable(message));
        return;
    }
    QVERIFY2(found, qPrintable(message));
    QCOMPARE(*found, entries);
}

// Read together, the rows rank the codes 130, 5, 3, 1, 6, 0 from worst to best, so the largest
// number is not the answer: 6 loses to 1. How 4 stands against 3 is left open.
void TestPlantParts::runExitCode_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("run");

    QTest::newRow("all done") << QList<int>{0, 0, 0} << int(ExitDone);
    QTest::newRow("none") << QList<int>{} << int(ExitDone);
    QTest::newRow("one silent among done ones") << QList<int>{0, 1, 0} << int(ExitNoAnswer);
    QTest::newRow("a refusal outweighs silence") << QList<int>{1, 3, 0} << int(ExitRefused);
    QTest::newRow("not known whether installed outweighs a refusal")
        << QList<int>{3, 5, 4, 1} << int(ExitMayBeInstalled);
    QTest::newRow("committed but unseen is worse than done only")
        << QList<int>{6, 0} << int(ExitCommittedUnchecked);
    QTest::newRow("silence outweighs committed but unseen")
        << QList<int>{6, 1} << int(ExitNoAnswer);
    QTest::newRow("an interruption stands for the run")
        << QList<int>{5, 130, 0} << int(ExitInterrupted);
}

void TestPlantParts::runExitCode()
{
    QFETCH(QList<int>, codes);
    QFETCH(int, run);

    QList<ConverterOutcome> outcomes;
    for (const int code : codes) {
        ConverterOutcome outcome;
        outcome.exitCode = code;
        outcomes << outcome;
    }
    QCOMPARE(plantExitCode(outcomes), run);
    // The order of the Converters does not matter.
    std::reverse(outcomes.begin(), outcomes.end());
    // Here {6, 1} has become {1, 6} and must still give 1; picking simply the first or the last
    // code would fail one of the two comparisons.
    QCOMPARE(plantExitCode(outcomes), run);
}

void TestPlantParts::progressInALog()
{
    QString text;
    QTextStream stream(&text);
    PlantProgress progress(stream, false, 2);
    const QHostAddress a(QStringLiteral("127.0.100.1")), b(QStringLiteral("127.0.100.2"));
    progress.started(a);
    progress.started(b);
    // 5 and 9 lie in the first tenth and print nothing. 10 enters the next tenth and prints, 19
    // stays in it, and 31 prints once, with no line made up for the skipped twenties.
    progress.status(a, QStringLiteral("5 %"), 5);
    progress.event(b, QStringLiteral("file transfer started"));
    progress.status(a, QStringLiteral("9 %"), 9);
    progress.status(a, QStringLiteral("10 %"), 10);
    progress.status(a, QStringLiteral("19 %"), 19);
    progress.status(a, QStringLiteral("31 %"), 31);
    ConverterOutcome failed;
    failed.address = b;
    failed.exitCode = ExitNoAnswer;
    failed.outcome = QStringLiteral("no answer");
    failed.message = QStringLiteral("no acknowledgement of FileTransferStart within 1000 ms");
    progress.finished(failed);
    // One line per event, each naming its Converter; the status one per
    // tenth of the way.
    QCOMPARE(text, QStringLiteral("127.0.100.1: started\n"
                                  "127.0.100.2: started\n"
                                  "127.0.100.2: file transfer started\n"
                                  "127.0.100.1: 10 %\n"
                                  "127.0.100.1: 31 %\n"
                                  "127.0.100.2: no answer: no acknowledgement of "
                                  "FileTransferStart within 1000 ms\n"));
}

void TestPlantParts::slowProgressInALog()
{
    QString text;
    QTextStream stream(&text);
    // The 50 is the age in milliseconds from which a Converter's last line counts as old, so the
    // 80 ms sleep below is enough to pass it.
    PlantProgress progress(stream, false, 1, 50);
    const QHostAddress a(QStringLiteral("127.0.100.1"));
    progress.started(a);
    progress.status(a, QStringLiteral("1 %"), 1);
    QTest::qSleep(80);
    // 2 % is in the same tenth as 1 % and prints only because of its age. That line restarts the
    // wait, so 3 % right after it stays silent.
    progress.status(a, QStringLiteral("2 %"), 2);
    progress.status(a, QStringLiteral("3 %"), 3);
    // A line once the Converter's last one is old, not at every status.
    QCOMPARE(text, QStringLiteral("127.0.100.1: started\n"
                                  "127.0.100.1: 2 %\n"));
}

void TestPlantParts::progressOnATerminalKeepsFinishedLines()
{
    QString text;
    QTextStream stream(&text);
    PlantProgress progress(stream, true, 2);
    const QHostAddress a(QStringLiteral("127.0.100.1")), b(QStringLiteral("127.0.100.2"));
    progress.started(a);
    progress.started(b);
    progress.status(a, QStringLiteral("sending 40 %"), 40);
    // With no message set, the finished line must end right after the outcome.
    ConverterOutcome done;
    done.address = b;
    done.outcome = QStringLiteral("updated");
    progress.finished(done);
    // What the terminal shows last: the finished line above the block, then
    // the one running Converter and the counts, each line short enough not
    // to wrap.
    const QString last = text.section(QStringLiteral("\x1b[J"), -2);
    // The escape sequence clears the screen from the cursor down, and section with -2 keeps what
    // was written after the last two of them.
    QVERIFY2(last.contains(QStringLiteral("127.0.100.2      updated\n")), qPrintable(last));
    QVERIFY2(text.endsWith(QStringLiteral("127.0.100.1      sending 40 %\n"
                                          "1 of 2 done, 1 running\n")),
             qPrintable(text));
}

QTEST_APPLESS_MAIN(TestPlantParts)
#include "tst_plantparts.moc"
