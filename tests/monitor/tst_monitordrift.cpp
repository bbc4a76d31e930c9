// quorvelctl monitor --expected: a simulated Converter whose configuration
// is changed with set behind the monitor's back shows drift, with the count
// of fields, and none once it is restored; the log names the fields once.
// Binds the protocol's fixed ports.
#include "httpget.h"
#include "monitorprocess.h"

#include "tests/cli/ctlfixture.h"
#include "tests/cli/ctlrun.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace {

// tst_monitoralerts takes hosts 210, 211 and 11 of the same range, so the two programs share no
// address.
const QString MonitorAddress = OwnedLoopback::driftHost(200);
const QString Converter = OwnedLoopback::driftHost(1);

} // namespace

// Each data row builds its own fixture. driftShownAndCleared() sets `fixture` and `monitorPort`,
// which drift() and set() rely on, so neither helper may be called earlier. The refusal test only
// needs a fixture, since its monitor is expected to end by itself.
class TestMonitorDrift : public QObject
{
    Q_OBJECT

private slots:
    void driftShownAndCleared_data();
    void driftShownAndCleared();
    void expectedInputsRefused_data();
    void expectedInputsRefused();

private:
    QString monitorUrl(const QString &path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(MonitorAddress).arg(monitorPort).arg(path);
    }
    // quorvel_config_drift and _fields of the Converter; -1 when not shown.
    QPair<double, double> drift()
    {
        // Both numbers come from one answer, so a pair never mixes two states of the monitor. The
        // -1 keeps a Converter not compared yet apart from one without drift: waiting for (0, 0)
        // can't succeed too early.
        const QByteArray shown = httpGet(monitorUrl("/metrics")).body;
        const QString labels = QStringLiteral("converter=\"%1\"").arg(Converter);
        return {metricSamples(shown, "quorvel_config_drift").value(labels, -1),
                metricSamples(shown, "quorvel_config_drift_fields").value(labels, -1)};
    }
    // Runs as a command of its own, so the monitor can learn of the change only from the
    // Converter.
    void set(const QString &file)
    {
        const CtlResult result = runCtl({"set", Converter, fixture->path(file), "--wait", "10"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    }

    // A pointer, so that each row can replace the fixture of the row before.
    std::unique_ptr<CtlFixture> fixture;
    quint16 monitorPort = 0;
};

void TestMonitorDrift::driftShownAndCleared_data()
{
    // What --expected is given, of the folder "expected" and the files
    // "config.json" (the Converter's configuration) and "table.csv".
    QTest::addColumn<QStringList>("expected");
    // The first word becomes the value of --expected, whatever follows is passed on as it stands.
    // Names without "--" are turned into paths by the test.
    QTest::newRow("a folder of backups") << QStringList{"expected"};
    QTest::newRow("a deploy template and table")
        << QStringList{"config.json", "--expected-table", "table.csv"};
}

void TestMonitorDrift::driftShownAndCleared()
{
    QFETCH(QStringList, expected);
    fixture = std::make_unique<CtlFixture>();
    // Written before startSim(), which is to start from it. Slave ID 7 and "High Word First" are
    // the two values the test changes later.
    fixture->writeFile(CtlFixture::stateName(Converter),
                       "{\"mode\":\"Modbus TCP\",\"slaveId\":7,\"wordOrder\":\"High Word First\"}");
    fixture->writeFile("registers.json", registersOf(1.5f, 2));
    fixture->startSim(Converter, {"--registers", fixture->path("registers.json")});
    // Backup and get both have to run while the Converter still has its first configuration, as
    // they define what is expected.
    QCOMPARE(runCtl({"backup", Converter, "-o", fixture->path("expected")}).exitCode, 0);
    // Used twice: as the template of the second row, and at the end to restore the Converter.
    QCOMPARE(runCtl({"get", Converter, "-o", fixture->path("config.json")}).exitCode, 0);
    // A mode written by its code is the same configuration.
    fixture->writeFile(
        "table.csv",
        QStringLiteral("address,slaveId,mode\n%1,7,%2\n").arg(Converter, "1").toUtf8());
    // Starting from the Converter's own answer keeps all other fields equal. Only slaveId (7 to 9)
    // and wordOrder (High to Low) differ, which gives the count of 2 waited for below.
    QJsonObject changed = QJsonDocument::fromJson(fixture->readFile("config.json")).object();
    // Makes sure the template has the mode by name, so that the "1" in table.csv really is another
    // spelling of it.
    QCOMPARE(changed.value("mode").toVariant().toString(), "Modbus TCP");
    changed.insert("slaveId", 9);
    // The simulator ends its Modbus connections on a change of order, as a
    // Converter does on every new configuration: the monitor reconnects and
    // reads the identity again.
    changed.insert("wordOrder", "Low Word First");
    fixture->writeFile("changed.json", QJsonDocument(changed).toJson());
    // Of "config.json", "--expected-table", "table.csv" the first and last become paths in the
    // fixture, the option stays.
    for (QString &argument : expected)
        if (!argument.startsWith("--"))
            argument = fixture->path(argument);

    monitorPort = freePort(MonitorAddress);
    Service monitor;
    monitor.start(QStringLiteral(QUORVELCTL),
                  QStringList{"monitor", Converter, "--descriptors",
                              fixture->path("registers.json"), "--every", "0.2", "--listen",
                              QStringLiteral("%1:%2").arg(MonitorAddress).arg(monitorPort),
                              "--expected"}
                      + expected);
    // The start without drift must be seen before anything is set; otherwise a monitor that
    // reports drift from the beginning would pass the next wait.
    QVERIFY2(runUntil([&] { return drift() == qMakePair(0.0, 0.0); }, 15000),
             qPrintable(monitor.errors));

    set("changed.json");
    QVERIFY2(runUntil([&] { return drift() == qMakePair(1.0, 2.0); }, 15000),
             qPrintable(monitor.errors));
    const QString said = Converter
                         + ": configuration differs from the expected one in 2 field(s): "
                           "slaveId, wordOrder\n";
    QVERIFY2(monitor.errors.contains(said), qPrintable(monitor.errors));
    // A reload compares again and finds nothing new to say.
    ::kill(pid_t(monitor.process.processId()), SIGHUP);
    // The count below means something only after the reload is reported: a signal is handled at
    // some later moment, not when kill() returns.
    QVERIFY(runUntil([&] { return monitor.errors.contains("reloaded: 1 Converter(s)"); }, 5000));
    QCOMPARE(monitor.errors.count(said), 1);

    set("config.json");
    QVERIFY2(runUntil([&] { return drift() == qMakePair(0.0, 0.0); }, 15000),
             qPrintable(monitor.errors));
    QVERIFY2(monitor.errors.contains(Converter + ": configuration as expected again\n"),
             qPrintable(monitor.errors));
    // Still the one line from the first change: neither the reload nor the restoring repeated it.
    QCOMPARE(monitor.errors.count(said), 1);
}

void TestMonitorDrift::expectedInputsRefused_data()
{
    QTest::addColumn<QByteArrayList>("files"); // NAME=CONTENT in the folder "expected"
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said");

    // A valid configuration, so the first two rows can be refused only for the files' names.
    const QByteArray backup = "{\"mode\": \"Modbus TCP\"}";
    QTest::newRow("a file named after no address")
        << QByteArrayList{"line7.json=" + backup} << QStringList{"--expected", "expected"}
        << "line7.json: not named ADDRESS.json or ADDRESS_STATION.json";
    QTest::newRow("two backups of one Converter")
        << QByteArrayList{"10.0.0.1.json=" + backup, "10.0.0.1_line7.json=" + backup}
        << QStringList{"--expected", "expected"} << "a second backup of 10.0.0.1";
    // Valid JSON, but an array and not an object. Only the file's name is expected in the message,
    // the reason after it is left open.
    QTest::newRow("a backup that is no configuration")
        << QByteArrayList{"10.0.0.1.json=[1]"} << QStringList{"--expected", "expected"}
        << "10.0.0.1.json: ";
    // The folder does hold notes.txt: a file of another kind is passed over and does not count as
    // a backup.
    QTest::newRow("an empty folder")
        << QByteArrayList{"notes.txt=x"} << QStringList{"--expected", "expected"}
        << "holds no backup file";
    QTest::newRow("a table without template")
        << QByteArrayList{} << QStringList{"--expected-table", "expected"}
        << "--expected-table TABLE needs --expected TEMPLATE";
}

void TestMonitorDrift::expectedInputsRefused()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QStringList, options);
    QFETCH(QString, said);
    fixture = std::make_unique<CtlFixture>();
    QDir(fixture->path("expected")).mkpath(".");
    // Split at the first '=' only, so the content may contain more of them: "notes.txt=x" writes
    // "x" to notes.txt.
    for (const QByteArray &file : files)
        fixture->writeFile("expected/" + QString::fromUtf8(file.left(file.indexOf('='))),
                           file.mid(file.indexOf('=') + 1));
    fixture->writeFile("registers.json", registersOf(1.5f, 2));
    // Each row ends with its one path, so only the last option is made absolute.
    options.last() = fixture->path(options.last());
    // No simulator is started: the command has to refuse its inputs without a Converter to talk
    // to.
    const CtlResult result =
        runCtl(QStringList{"monitor", Converter, "--descriptors", fixture->path("registers.json"),
                           "--listen", MonitorAddress + ":1"}
                   + options,
               10000);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(said), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestMonitorDrift)
#include "tst_monitordrift.moc"
