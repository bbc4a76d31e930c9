// quorvelctl diff between simulated Converters and files of get and backup:
// what it prints, as text and as data, and how it ends.
#include "ctlrun.h"
#include "ctlsuite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Runs the diff command on pairs of operands and checks its exit code, standard output and error
// text. Before each test function, and before each row of the table, init stores a state for two
// simulated Converters, starts them, and derives files from the first with get and backup. The
// rows name their operands symbolically, and operand turns each name into an address or a fixture
// path. A last test reads the same difference between the two Converters as JSON.
const QString Line7 = OwnedLoopback::historyHost(1);
const QString Line8 = OwnedLoopback::historyHost(2);
const QString Silent = OwnedLoopback::historyHost(9);

const QStringList NoModbus{"--modbus-port", "0"};

} // namespace

class TestCtlDiff : public CtlSuite
{
    Q_OBJECT

private slots:
    void init();
    void comparesTwoConfigurations_data();
    void comparesTwoConfigurations();
    void differencesAsData();

private:
    // An operand of a row: a simulator's name or a file in the fixture.
    QString operand(const QString &name) const
    {
        if (name == "line7")
            return Line7;
        if (name == "line8")
            return Line8;
        if (name == "silent")
            return Silent;
        // Any other name is taken as a path within the fixture, so a row may also name a file in a
        // subfolder, as the backup row does.
        return fixture->path(name);
    }
};

void TestCtlDiff::init()
{
    // The base class goes first, since every step below uses the fixture.
    CtlSuite::init();
    // The rows depend on these values: slaveId 7 against 8, and sshEnable set for line7 only,
    // which line8 then reports as false.
    fixture->writeFile(
        CtlFixture::stateName(Line7),
        QJsonDocument(QJsonObject{{"stationName", "line7"}, {"slaveId", 7}, {"sshEnable", true}})
            .toJson());
    fixture->writeFile(
        CtlFixture::stateName(Line8),
        QJsonDocument(QJsonObject{{"stationName", "line8"}, {"slaveId", 8}}).toJson());
    fixture->startSim(Line7, NoModbus);
    fixture->startSim(Line8, NoModbus + QStringList{"--software-version", "2.2"});
    const CtlResult got = runCtl({"get", Line7, "-o", fixture->path("got.json")});
    const CtlResult backup = runCtl({"backup", Line7, "-o", fixture->path("backups")});
    // Without these files the rows would fail for reasons unrelated to diff, so the run stops
    // here.
    if (got.exitCode != 0 || backup.exitCode != 0)
        qFatal("get or backup failed: %s%s", qPrintable(got.err), qPrintable(backup.err));
    // One value changed and one member removed, to tell a differing field from an absent one:
    // slaveId goes from 7 to 9, and sshEnable prints as (none), not false.
    QJsonObject edited = jsonObject(fixture->readFile("got.json"));
    edited.insert("slaveId", 9);
    edited.remove("sshEnable");
    fixture->writeFile("edited.json", QJsonDocument(edited).toJson());
    // Cut off after the comma, so parsing fails.
    fixture->writeFile("notjson.json", "{\"slaveId\": 7,");
    // Differs from the field slaveId only in the case of its last letter.
    fixture->writeFile("unknown.json", R"({"slaveID": 7})");
}

void TestCtlDiff::comparesTwoConfigurations_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("a Converter and its get")
        << "line7"
        << "got.json" << 0 << QStringList{"No field differs."} << QString();
    QTest::newRow("its backup, whose own member is no field")
        << "backups/" + Line7 + "_line7.json"
        << "line7" << 0 << QStringList{"No field differs."} << QString();
    // The expected lines are in alphabetical order of the fields, and the comparison depends on
    // that order.
    QTest::newRow("two Converters, versions too")
        << "line7"
        << "line8" << 7
        << QStringList{R"(factoryResetVersion: "1.0" -> (none))", "slaveId: 7 -> 8",
                       R"(softwareVersion: "2.3" -> "2.2")", "sshEnable: true -> false",
                       R"(stationName: "line7" -> "line8")"}
        << QString();
    QTest::newRow("a file with a field changed and one left out")
        << "got.json"
        << "edited.json" << 7 << QStringList{"slaveId: 7 -> 9", "sshEnable: true -> (none)"}
        << QString();
    QTest::newRow("not JSON") << "line7"
                              << "notjson.json" << 2 << QStringList{} << "not JSON at character";
    QTest::newRow("a member that is no field")
        << "unknown.json"
        << "line7" << 2 << QStringList{} << "slaveID: is not a field of the configuration";
    // No simulator is started at this address.
    QTest::newRow("an address that does not answer")
        << "line7"
        << "silent" << 1 << QStringList{} << "no Converter answered at " + Silent;
}

void TestCtlDiff::comparesTwoConfigurations()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QString, err);
    const CtlResult result =
        runCtl({"diff", operand(a), operand(b), "--timeout", "300", "--retries", "0"});
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    // Dropping empty parts ignores the final newline, and lets an empty list stand for no output.
    QCOMPARE(result.out.split('\n', Qt::SkipEmptyParts), out);
    // Every text contains the empty string, so rows without an expected message accept any error
    // text.
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
}

void TestCtlDiff::differencesAsData()
{
    const CtlResult result = runCtl({"diff", Line7, Line8, "--json"});
    QCOMPARE(result.exitCode, 7);
    const QJsonObject report = jsonObject(result.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), 7);
    const QJsonArray differences = report.value("differences").toArray();
    QCOMPARE(differences.size(), 5);
    // An absent value must be present as JSON null; an object lacking the member "to" would not
    // compare equal.
    QCOMPARE(differences.at(0).toObject(), (QJsonObject{{"field", "factoryResetVersion"},
                                                        {"from", "1.0"},
                                                        {"to", QJsonValue()}}));
    QCOMPARE(differences.at(1).toObject(),
             (QJsonObject{{"field", "slaveId"}, {"from", 7}, {"to", 8}}));
}

QTEST_GUILESS_MAIN(TestCtlDiff)
#include "tst_ctldiff.moc"
