// quorvelctl registers against a hostile Modbus server and a simulated
// Converter whose order changes during a log: a value reported as read is the
// value of its register, now. Binds the protocol's fixed ports.
#include "ctlrun.h"
#include "ctlsuite.h"

#include "tests/support/hostilemodbus.h"
#include "tests/support/scriptedmodbuspeer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>

namespace {

// The scripted Modbus peers' address: quorvelctl's range, never 127.0.0.1,
// where scripts/run's simulator serves port 502.
const QString HostilePeer = OwnedLoopback::host(90);

// A float and an integer that the simulator serves, so a row shows whether
// it was decoded in the Converter's order.
const QByteArray LevelAndCode =
    "[{\"register\":{\"address\":0,\"source\":\"Level\",\"value\":12.5,\"type\":1}},"
    "{\"register\":{\"address\":2,\"source\":\"Code\",\"value\":-7,\"type\":0}}]";

} // namespace

class TestCtlRegisters : public CtlSuite
{
    Q_OBJECT

private slots:
    void hostileServer_data();
    void hostileServer();
    void portUnitAndExceptionName();
    void fileLimitsAndAddresses_data();
    void fileLimitsAndAddresses();
    void autoOrderFollowsAChangeDuringALog();
    void waits_data();
    void waits();
    void aLogWaitsForItsConverter_data();
    void aLogWaitsForItsConverter();
    void nothingAnswered_data();
    void nothingAnswered();
};

void TestCtlRegisters::hostileServer_data() { HostileModbus::addCases(); }

// The same table as the window's read: every value reported is right, and a
// status other than "ok" comes with the values it could not vouch for empty.
void TestCtlRegisters::hostileServer()
{
    const HostileModbus::Case row = HostileModbus::currentCase();
    ScriptedModbusPeer peer(HostilePeer, row.script, row.holdOpen, row.delayMs);
    QVERIFY2(peer.isListening(), qPrintable(HostilePeer + ":502 is taken"));
    fixture->writeFile("registers.json", HostileModbus::integerDescriptors(row.descriptors));
    const CtlResult result =
        runCtl({"registers", HostilePeer, fixture->path("registers.json"), "--order",
                "high-word-high-byte", "--json", "--timeout", "3000"});
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    QCOMPARE(result.exitCode == 0, row.status == QLatin1String("ok"));
    const QJsonObject read = jsonObject(result.out.section('\n', 0, 0).toUtf8());
    QCOMPARE(read.value("status").toString(), row.status);
    const QJsonObject values = read.value("values").toObject();
    for (int k = 0; k < row.descriptors; ++k) {
        const QJsonValue value = values.value(QStringLiteral("R%1").arg(k));
        const QJsonValue right(HostileModbus::pairValue(k));
        if (k < row.mustRead)
            QCOMPARE(value, right);
        else if (k < row.mayRead)
            QVERIFY2(value.isNull() || value == right, qPrintable(value.toVariant().toString()));
        else
            QVERIFY2(value.isNull(), qPrintable(value.toVariant().toString()));
    }
}

// A gateway on another port, with a unit identifier, answering an exception.
void TestCtlRegisters::portUnitAndExceptionName()
{
    QByteArray request;
    ScriptedModbusPeer peer(HostilePeer, [&request](const QByteArray &received) {
        request = received;
        return QList<QByteArray>{received.left(2) + QByteArray::fromHex("00000003") + received[6]
                                 + QByteArray::fromHex("8306")};
    });
    QVERIFY2(peer.isListening(), qPrintable(HostilePeer + ":502 is taken"));
    fixture->writeFile("registers.json", HostileModbus::integerDescriptors(1));
    const CtlResult result =
        runCtl({"registers", HostilePeer, fixture->path("registers.json"), "--order",
                "high-word-high-byte", "--port", "502", "--unit", "17"});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.out.contains("exception 6 (server device busy)"), qPrintable(result.out));
    QCOMPARE(peer.requests(), QList<QByteArray>{QByteArray::fromHex("000000000006110300000002")});

    const CtlResult elsewhere =
        runCtl({"registers", HostilePeer, fixture->path("registers.json"), "--order",
                "high-word-high-byte", "--port", "1", "--timeout", "300"});
    QVERIFY2(elsewhere.out.contains("no connection"), qPrintable(elsewhere.out));
}

void TestCtlRegisters::fileLimitsAndAddresses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    QTest::newRow("32769 entries: beyond register 65535")
        << HostileModbus::integerDescriptors(32769) << QStringList() << 2
        << "registers.json: 32769 register entries do not fit below register 65536 (at most "
           "32768 entries)\n";
    QTest::newRow("an address that is not the register read, warned of once")
        << QByteArray("[{\"register\":{\"address\":0,\"source\":\"A\"}},"
                      "{\"register\":{\"address\":10,\"source\":\"B\"}},"
                      "{\"register\":{\"address\":4,\"source\":\"C\"}}]")
        << QStringList{"--every", "0.1", "--count", "2"} << 1
        << "registers.json: \"B\" has address 10 but is read from registers 2 and 3\n";
    QTest::newRow("unit 256") << HostileModbus::integerDescriptors(1)
                              << QStringList{"--unit", "256"} << 2
                              << "--unit needs a whole number from 0 to 255, not \"256\"";
    QTest::newRow("port 0") << HostileModbus::integerDescriptors(1) << QStringList{"--port", "0"}
                            << 2 << "--port needs a whole number from 1 to 65535, not \"0\"";
}

void TestCtlRegisters::fileLimitsAndAddresses()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);

    fixture->writeFile("registers.json", file);
    // Nothing listens there.
    const CtlResult result =
        runCtl(QStringList{"registers", OwnedLoopback::host(9), fixture->path("registers.json"),
                           "--order", "high-word-high-byte", "--timeout", "200"}
               + arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(error), qPrintable(result.err));
    QCOMPARE(result.err.count(error), 1);
}

// A configuration written during a log restarts the Converter, here with
// another word order: the rows after it are decoded in the new order, and
// the change is noted.
void TestCtlRegisters::autoOrderFollowsAChangeDuringALog()
{
    fixture->writeFile("registers.json", LevelAndCode);
    const QString converter = OwnedLoopback::host(2);
    fixture->startSim(converter, {"--registers", fixture->path("registers.json")});
    QProcess logger;
    logger.start(QStringLiteral(QUORVELCTL),
                 {"registers", converter, fixture->path("registers.json"), "--every", "0.2",
                  "--count", "20", "--csv", fixture->path("log.csv")});
    QVERIFY(QTest::qWaitFor([&] { return fixture->readFile("log.csv").count('\n') >= 3; }, 5000));

    const CtlResult got = runCtl({"get", converter, "-o", fixture->path("conf.json")});
    QVERIFY2(got.exitCode == 0, qPrintable(got.err));
    QJsonObject conf = jsonObject(fixture->readFile("conf.json"));
    conf["wordOrder"] =
        conf["wordOrder"] == QLatin1String("Low Word First") ? "High Word First" : "Low Word First";
    fixture->writeFile("conf.json", QJsonDocument(conf).toJson());
    const CtlResult set = runCtl({"set", converter, fixture->path("conf.json"), "--no-verify"});
    QVERIFY2(set.exitCode == 0, qPrintable(set.err));

    QVERIFY(logger.waitForFinished(20000));
    const QString err = QString::fromUtf8(logger.readAllStandardError());
    QVERIFY2(err.contains("the Converter's word and byte order is now"), qPrintable(err));
    // After the source line and the header.
    const QList<QByteArray> rows = fixture->readFile("log.csv").trimmed().split('\n').mid(2);
    QCOMPARE(rows.size(), 20);
    qsizetype good = 0;
    for (const QByteArray &row : rows) {
        const QByteArray fields = row.trimmed().split(',').mid(2).join(',');
        QVERIFY2(fields == "ok,12.5,-7" || !fields.startsWith("ok"), row.constData());
        good += fields.startsWith("ok");
    }
    // Reads after the change are decoded again.
    QVERIFY2(rows.constLast().contains(",ok,12.5,-7"), rows.constLast().constData());
    QVERIFY(good >= 18);
}

void TestCtlRegisters::waits_data()
{
    QTest::addColumn<QStringList>("schedule");
    QTest::addColumn<bool>("terminate"); // SIGTERM once the first row is logged
    QTest::addColumn<int>("rows");

    // Reads of a Converter that answers at once left this schedule exactly
    // 1 ms late, which once meant a wait for ever that no signal ended.
    QTest::newRow("--count 3 without --every: back to back, then the end")
        << QStringList{"--count", "3"} << false << 3;
    QTest::newRow("SIGTERM during an hour between reads")
        << QStringList{"--every", "3600"} << true << 1;
}

void TestCtlRegisters::waits()
{
    QFETCH(QStringList, schedule);
    QFETCH(bool, terminate);
    QFETCH(int, rows);

    // Registers 0 to 3 holding their own numbers, answered at once.
    ScriptedModbusPeer peer(HostilePeer,
                            HostileModbus::echoedTransaction("0000000b0003080000000100020003"),
                            true);
    QVERIFY2(peer.isListening(), qPrintable(HostilePeer + ":502 is taken"));
    fixture->writeFile("registers.json", HostileModbus::integerDescriptors(2));
    QProcess logger;
    logger.start(QStringLiteral(QUORVELCTL),
                 QStringList{"registers", HostilePeer, fixture->path("registers.json"), "--order",
                             "high-word-high-byte", "--csv", fixture->path("log.csv")}
                     + schedule);
    if (terminate) {
        QVERIFY(
            QTest::qWaitFor([&] { return fixture->readFile("log.csv").count('\n') >= 3; }, 5000));
        ::kill(pid_t(logger.processId()), SIGTERM);
    }
    QElapsedTimer clock;
    clock.start();
    // Generous for a loaded machine; a wait without end is what this catches.
    const bool ended = logger.waitForFinished(5000);
    if (!ended)
        logger.kill(), logger.waitForFinished();
    QVERIFY2(ended, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(logger.exitCode(), 0);
    const QList<QByteArray> lines = fixture->readFile("log.csv").split('\n');
    // The source line, the header, the rows, nothing after the last line end.
    QCOMPARE(lines.size(), rows + 3);
    for (const QByteArray &line : lines.mid(2, rows))
        QVERIFY2(line.endsWith(",ok,1,131075\r"), line.constData());
}

namespace {

// A log's rows as fields, after its source line and header.
QList<QList<QByteArray>> logRows(const QByteArray &log)
{
    QList<QList<QByteArray>> rows;
    for (const QByteArray &line : log.split('\n').mid(2))
        if (line.endsWith('\r'))
            rows.append(line.chopped(1).split(','));
    return rows;
}

qsizetype rowsWith(const QByteArray &log, const QByteArray &status)
{
    qsizetype count = 0;
    for (const QList<QByteArray> &row : logRows(log))
        count += row.value(2) == status;
    return count;
}

qint64 msBetween(const QList<QByteArray> &row, const QList<QByteArray> &next)
{
    return QDateTime::fromString(QString::fromLatin1(row.value(0)), Qt::ISODateWithMs)
        .msecsTo(QDateTime::fromString(QString::fromLatin1(next.value(0)), Qt::ISODateWithMs));
}

} // namespace

void TestCtlRegisters::aLogWaitsForItsConverter_data()
{
    QTest::addColumn<bool>("startsLate"); // the simulator starts after the log began

    QTest::newRow("a Converter that starts after the log began") << true;
    QTest::newRow("an outage during the log") << false;
}

// A Converter that restarts, or is not up yet, is waited for: while it does
// not answer each row says why, at the log's own pace, and once it answers
// its order is asked and the values follow.
void TestCtlRegisters::aLogWaitsForItsConverter()
{
    QFETCH(bool, startsLate);

    fixture->writeFile("registers.json", LevelAndCode);
    const QString converter = OwnedLoopback::host(2);
    const QStringList simArguments{"--registers", fixture->path("registers.json")};
    SimProcess *running = startsLate ? nullptr : &fixture->startSim(converter, simArguments);
    QProcess logger;
    // It reads until told to stop: not past a test that crashed.
    const pid_t test = ::getpid();
    logger.setChildProcessModifier([test] { endWithParent(test); });
    // Asking the order of a Converter that is gone would take 2 s a row.
    logger.start(QStringLiteral(QUORVELCTL),
                 {"registers", converter, fixture->path("registers.json"), "--every", "0.2",
                  "--timeout", "2000", "--csv", fixture->path("log.csv")});
    const auto rowsSaying = [&](const QByteArray &status, qsizetype count) {
        return QTest::qWaitFor(
            [&] { return rowsWith(fixture->readFile("log.csv"), status) >= count; }, 15000);
    };
    if (!startsLate) {
        QVERIFY(rowsSaying("ok", 3));
        running->stop();
    }
    QVERIFY2(rowsSaying("no connection", 4), fixture->readFile("log.csv").constData());
    fixture->startSim(converter, simArguments);
    const qsizetype okBefore = rowsWith(fixture->readFile("log.csv"), "ok");
    QVERIFY2(rowsSaying("ok", okBefore + 3), fixture->readFile("log.csv").constData());
    ::kill(pid_t(logger.processId()), SIGTERM);
    QVERIFY(logger.waitForFinished(10000));
    QCOMPARE(logger.exitCode(), 1);

    const QList<QList<QByteArray>> rows = logRows(fixture->readFile("log.csv"));
    QCOMPARE(rows.first().value(2), startsLate ? QByteArray("no connection") : QByteArray("ok"));
    QList<qint64> afterFailures;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A read cut by the simulator's end may say another cause; none is
        // "order unknown", and no failed read carries values.
        const QByteArray fields = rows.at(i).mid(2).join(',');
        QVERIFY2(fields == "ok,12.5,-7" || (fields.endsWith(",,") && fields != "order unknown,,"),
                 fields.constData());
        if (i + 1 < rows.size() && fields == "no connection,,")
            afterFailures.append(msBetween(rows.at(i), rows.at(i + 1)));
    }
    QVERIFY2(rows.constLast().value(2) == "ok", rows.constLast().join(',').constData());
    // The pace is the log's: the median step after a failed read, with room
    // for a loaded machine, far from a 2 s wait for the order.
    std::sort(afterFailures.begin(), afterFailures.end());
    const qint64 median = afterFailures.at(afterFailures.size() / 2);
    QVERIFY2(median >= 150 && median <= 600, qPrintable(QString::number(median)));
}

void TestCtlRegisters::nothingAnswered_data()
{
    QTest::addColumn<bool>("modbusAnswers"); // a Modbus server without a command link
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("status");

    QTest::newRow("--order auto, nobody there, --json")
        << false << "auto" << true << "no connection";
    QTest::newRow("--order auto, nobody there") << false << "auto" << false << "no connection";
    QTest::newRow("a named order, nobody there")
        << false << "high-word-high-byte" << false << "no connection";
    QTest::newRow("--order auto, the command link silent, --json")
        << true << "auto" << true << "order unknown";
}

// Once stays a single try, and what it came to is reported as data: the row
// saying why, and a summary without a response time.
void TestCtlRegisters::nothingAnswered()
{
    QFETCH(bool, modbusAnswers);
    QFETCH(QString, order);
    QFETCH(bool, json);
    QFETCH(QString, status);

    const QString converter = OwnedLoopback::host(4);
    std::optional<ScriptedModbusPeer> peer;
    if (modbusAnswers) {
        peer.emplace(converter, HostileModbus::echoedTransaction("0000000b0003080000000100020003"));
        QVERIFY2(peer->isListening(), "port 502 is taken");
    }
    fixture->writeFile("registers.json", HostileModbus::integerDescriptors(2));
    QStringList arguments{"registers", converter, fixture->path("registers.json"), "--order", order,
                          "--timeout", "300"};
    if (json)
        arguments << "--json";
    const CtlResult result = runCtl(arguments);
    QCOMPARE(result.exitCode, 1);
    const QStringList lines = result.out.trimmed().split('\n');
    QCOMPARE(lines.size(), json ? 2 : 4);
    if (!json) {
        QVERIFY2(lines.first().contains("  " + status + "  "), qPrintable(result.out));
        QCOMPARE(lines.last(), "1 read(s), 1 failed; no response time: no read succeeded");
        return;
    }
    const QJsonObject read = jsonObject(lines.first().toUtf8());
    QCOMPARE(read.value("status").toString(), status);
    QCOMPARE(read.value("values").toObject().value("R0"), QJsonValue());
    const QJsonObject summary = jsonObject(lines.last().toUtf8());
    QCOMPARE(summary.value("reads"), QJsonValue(1));
    QCOMPARE(summary.value("failures"), QJsonValue(1));
    for (const char *time : {"minimumMs", "medianMs", "maximumMs"})
        QCOMPARE(summary.value(time), QJsonValue());
}

QTEST_GUILESS_MAIN(TestCtlRegisters)
#include "tst_ctlregisters.moc"
