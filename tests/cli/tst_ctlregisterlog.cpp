// The register log's CSV: its fields, and the header check before appending
// to a log that exists.
#include "registers/registerlogtarget.h"
#include "registers/registerlogwriter.h"

#include <QTest>

class TestCtlRegisterLog : public QObject
{
    Q_OBJECT

private slots:
    void csvField_data();
    void csvField();
    void headerDifference_data();
    void headerDifference();
};

void TestCtlRegisterLog::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("plain") << "Concentration"
                           << "Concentration";
    // An empty text stays an empty field and does not become a pair of quotes.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote doubled") << "say \"hi\""
                                   << "\"say \"\"hi\"\"\"";
    // A reader takes a bare line break as the end of the record; inside quotes it is part of the
    // field.
    QTest::newRow("line break") << "a\nb"
                                << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
}

void TestCtlRegisterLog::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    // The :: reaches the function under test; without it the name means this slot, which takes no
    // argument.
    QCOMPARE(::csvField(text), field);
}

void TestCtlRegisterLog::headerDifference_data()
{
    QTest::addColumn<QByteArray>("logHeader");
    QTest::addColumn<QString>("difference");

    const QByteArray same = "timestamp,response_ms,status,\"Conc, % w/w\",Status";
    QTest::newRow("the same columns, a name with a comma quoted") << same << "";
    QTest::newRow("the same name quoted where it need not be")
        << QByteArray("timestamp,response_ms,status,\"Conc, % w/w\",\"Status\"") << "";
    // Columns count from 1 and the comma inside quotes separates nothing, so State is the fifth.
    QTest::newRow("a register renamed in the descriptor file")
        << QByteArray("timestamp,response_ms,status,\"Conc, % w/w\",State")
        << "column 5 is \"State\" in the log, \"Status\" in this run";
    // The log ends after four columns, so this run's fifth is the first without a partner.
    QTest::newRow("a register added to the descriptor file")
        << QByteArray("timestamp,response_ms,status,\"Conc, % w/w\"")
        << "this run writes a column 5 \"Status\" that the log does not have";
    // The first five columns match, so the sixth is the one reported.
    QTest::newRow("a log written with --raw")
        << same + ",Status raw"
        << "the log has a column 6 \"Status raw\" that this run does not write";
    QTest::newRow("not a CSV line at all")
        << QByteArray("{ \"regi\"sters\": [") << "its first line is no CSV header";
}

void TestCtlRegisterLog::headerDifference()
{
    QFETCH(QByteArray, logHeader);
    QFETCH(QString, difference);

    const QString found = ::headerDifference(logHeader, {"timestamp", "response_ms", "status",
                                                         "Conc, % w/w", "Status"});
    // Every text starts with the empty string, so the rows that expect no difference have to ask
    // for an empty result outright. The others fix only how the message begins.
    QVERIFY2(difference.isEmpty() ? found.isEmpty() : found.startsWith(difference),
             qPrintable(found));
}

QTEST_APPLESS_MAIN(TestCtlRegisterLog)
#include "tst_ctlregisterlog.moc"
