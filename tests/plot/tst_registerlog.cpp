// The register log's CSV read back: columns, gaps, quoting, and the line
// named by every error.
#include "plot/registerlog.h"

#include <QTest>

#include <cmath>

namespace {
// Values of all columns of every row as text, "-" for a gap, rows by ";".
QString render(const RegisterLog &log)
{
    // Rows as text let QCOMPARE show a whole log at once, and let a gap match a gap, which two NaN
    // values would not, as NaN is unequal to itself.
    QStringList rows;
    // readCount() sets the rows, so timesMs, responseMs and the values of each column must hold at
    // least that many entries; a shorter one would be indexed past its end.
    for (qsizetype row = 0; row < log.readCount(); ++row) {
        QStringList cells{QString::number(log.timesMs[size_t(row)])};
        // Twelve significant digits keep 12.5034456 whole while hiding binary rounding, so 3.214
        // is printed as 3.214.
        const auto cell = [](double v) {
            return std::isnan(v) ? QStringLiteral("-") : QString::number(v, 'g', 12);
        };
        cells << cell(log.responseMs[size_t(row)]);
        for (const LogColumn &column : log.columns)
            cells << cell(column.values[size_t(row)]);
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char(';'));
}
} // namespace

// Table-driven: Qt Test runs each test slot once for each row its _data slot adds. wellFormed
// compares a whole parsed log, while the other two want a refusal with its line and message.
class tst_RegisterLog : public QObject
{
    Q_OBJECT

private slots:
    void wellFormed_data();
    void wellFormed();
    void malformed_data();
    void malformed();
    void impossibleDates_data();
    void impossibleDates();
};

void tst_RegisterLog::wellFormed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("rows");

    QTest::newRow("CRLF, a failed read is a gap in every column")
        << QByteArray("timestamp,response_ms,status,Concentration,Status\r\n"
                      "2026-12-14T17:20:00.123Z,3.214,ok,12.5034456,0\r\n"
                      "2026-12-14T17:20:01.123Z,,timeout,,\r\n")
        << QStringList{"Concentration", "Status"}
        << "1797268800123 3.214 12.5034456 0;1797268801123 - - -";
    QTest::newRow("LF line ends and no final line end")
        << QByteArray("timestamp,response_ms,status,A\n2026-12-14T17:20:00.000Z,1,ok,-2.5")
        << QStringList{"A"} << "1797268800000 1 -2.5";
    // The response 1 and the 7 of A stay although the status is not ok: gaps are decided cell by
    // cell and not by the status.
    QTest::newRow("a short reply leaves a non-numeric or empty cell as a gap")
        << QByteArray(
               "timestamp,response_ms,status,A,B\n2026-12-14T17:20:00.000Z,1,short reply,7,nan\n")
        << QStringList{"A", "B"} << "1797268800000 1 7 -";
    // A doubled quote inside quotes stands for one, and the line end inside the third name does
    // not end the header. The quoted "1.5" still reads as a number.
    QTest::newRow("quoted names with comma, quote and line end")
        << QByteArray(
               "timestamp,response_ms,status,\"Flow, m3/h\",\"Say \"\"hi\"\"\",\"two\nlines\"\n"
               "2026-12-14T17:20:00.000Z,1,ok,\"1.5\",2,3\n")
        << QStringList{"Flow, m3/h", "Say \"hi\"", "two\nlines"} << "1797268800000 1 1.5 2 3";
    // B is the sixth field but the second column drawn, so skipping a raw field must not shift the
    // values after it.
    QTest::newRow("raw byte columns are not drawn")
        << QByteArray("timestamp,response_ms,status,A,A raw,B,B raw\n"
                      "2026-12-14T17:20:00.000Z,1,ok,1,3f800000,2,00000002\n")
        << QStringList{"A", "B"} << "1797268800000 1 1 2";
    // 18:20 at one hour ahead of UTC is 17:20 UTC, so the milliseconds equal those of the Z form.
    QTest::newRow("other ISO 8601 forms of the time")
        << QByteArray("timestamp,response_ms,status,A\n2026-12-14T18:20:00+01:00,1,ok,1\n")
        << QStringList{"A"} << "1797268800000 1 1";
    QTest::newRow("header only: no reads")
        << QByteArray("timestamp,response_ms,status,A\r\n") << QStringList{"A"} << QString();
    // No bytes at all parse without error to a log with no columns, whereas a first line with the
    // wrong names is refused in malformed_data.
    QTest::newRow("empty file: no reads") << QByteArray() << QStringList{} << QString();
}

void tst_RegisterLog::wellFormed()
{
    QFETCH(QByteArray, text);
    RegisterLog log;
    RegisterLogError error;
    QVERIFY2(parseRegisterLog(text, &log, &error), qPrintable(error.message));
    QFETCH(QStringList, columns);
    QCOMPARE(log.columnNames(), columns);
    QFETCH(QString, rows);
    QCOMPARE(render(log), rows);
}

void tst_RegisterLog::malformed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    const QByteArray header = "timestamp,response_ms,status,A\r\n";
    const QByteArray row = "2026-12-14T17:20:00.000Z,1,ok,1\r\n";
    QTest::newRow("not our CSV") << QByteArray("time,value\n1,2\n") << 1 << "not a register log";
    QTest::newRow("a row with a field too many")
        << header + row + row + "2026-12-14T17:20:00.000Z,1,ok,1,2\r\n"
        << 4 << "5 fields where the header has 4";
    QTest::newRow("a row with a field too few") << header + "2026-12-14T17:20:00.000Z,1,ok\r\n"
                                                << 2 << "3 fields";
    QTest::newRow("a time that is none") << header + row + "yesterday,1,ok,1\r\n"
                                         << 3 << "\"yesterday\"";
    QTest::newRow("an impossible date") << header + "2026-13-14T17:20:00.000Z,1,ok,1\r\n"
                                        << 2 << "ISO 8601";
    QTest::newRow("a quote never closed")
        << header + row + "2026-12-14T17:20:00.000Z,1,ok,\"1\r\n" + row << 3 << "not closed";
    QTest::newRow("a quote inside a plain field")
        << header + "2026-12-14T17:20:00.000Z,1,o\"k,1\r\n"
        << 2 << "double quote";
    QTest::newRow("text after a closing quote")
        << header + "2026-12-14T17:20:00.000Z,1,\"ok\"x,1\r\n"
        << 2 << "neither a comma";
    QTest::newRow("lines counted inside a quoted header")
        << QByteArray("timestamp,response_ms,status,\"A\nB\"\n") + "bad,1,ok,1\n"
        << 3 << "\"bad\"";
}

void tst_RegisterLog::malformed()
{
    QFETCH(QByteArray, text);
    RegisterLog log;
    RegisterLogError error;
    QVERIFY(!parseRegisterLog(text, &log, &error));
    QFETCH(int, line);
    QCOMPARE(error.line, line);
    QFETCH(QString, message);
    QVERIFY2(error.message.contains(message), qPrintable(error.message));
}

void tst_RegisterLog::impossibleDates_data()
{
    QTest::addColumn<QString>("date");

    QTest::newRow("31 February") << "2026-02-31";
    QTest::newRow("31 April") << "2026-04-31";
    // 1900 divides by 4 and by 100 but not by 400, so a plain division by 4 would let this day
    // through.
    QTest::newRow("29 February of 1900, a century not a leap year") << "1900-02-29";
    QTest::newRow("year 0000, which the calendar has not") << "0000-01-01";
}

// The logger's own form, with milliseconds, is read on a fast path of its
// own: it refuses the same dates as the other ISO 8601 forms.
void tst_RegisterLog::impossibleDates()
{
    QFETCH(QString, date);
    for (const QString &time : {date + "T00:00:00.000Z", date + "T00:00:00Z"}) {
        RegisterLog log;
        RegisterLogError error;
        const QByteArray text =
            "timestamp,response_ms,status,A\r\n" + time.toLatin1() + ",1,ok,1\r\n";
        QVERIFY2(!parseRegisterLog(text, &log, &error), qPrintable(time));
        QCOMPARE(error.line, 2);
        QVERIFY2(error.message.contains("is not an ISO 8601 time"), qPrintable(error.message));
    }
}

// No application object is made, as the parser works on bytes in memory and needs no event loop.
QTEST_APPLESS_MAIN(tst_RegisterLog)
#include "tst_registerlog.moc"
