// quorvelctl deploy: the table reader on its own, then tables refused before
// anything is sent, a dry run and a real run over several simulated
// Converters, each checked where it lands: the simulator's state file.
#include "ctlrun.h"
#include "ctlsuite.h"

#include "deploy/deploytable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The bare name has two uses. writeTable() creates the file under it in the fixture's directory,
// and readsTable() passes it to the reader, whose messages then begin with "t.csv:".
const QString Table = QStringLiteral("t.csv");
// The index ties things together: Sims.at(i) starts with LAN1 address lan1Of(i), states() returns
// the files in this order, and the last host is the one startSims() can set up differently from
// the first two.
const QStringList Sims = {OwnedLoopback::host(21), OwnedLoopback::host(22),
                          OwnedLoopback::host(23)};
// Where no simulator runs.
const QString Nobody = OwnedLoopback::host(29);

QString lan1Of(int sim) { return QStringLiteral("192.168.1.%1").arg(101 + sim); }

// Values typed as the template has them.
QJsonObject readerTemplate()
{
    // The type of each value decides how the reader takes a cell: with slaveId a number, "7"
    // becomes 7, while with stationName a string, "12" stays "12". softwareVersion is here so that
    // a column of that name can be shown to be refused although the template has it.
    return {{"softwareVersion", "2.3"}, {"lan1Ip", "192.168.1.100"},
            {"stationName", ""},        {"slaveId", 1},
            {"twoSensors", false},      {"mode", "Modbus TCP"}};
}

// Each row as {"address": ..., field: value, ...}.
QJsonArray rowsJson(const QList<DeployRow> &rows)
{
    QJsonArray array;
    for (const DeployRow &row : rows) {
        QJsonObject object = row.values;
        object.insert("address", row.address.toString());
        object.insert("line", row.line);
        array.append(object);
    }
    return array;
}
} // namespace

// Qt Test runs each slot once, or once for each row its _data slot adds. The tests that need
// several Converters share an order: start the simulators and fetch the template, change the
// template if needed, record the state files, deploy, then compare with what was recorded.
class TestCtlDeploy : public CtlSuite
{
    Q_OBJECT

private slots:

    void readsTable_data();
    void readsTable();
    void refusedTableSendsNothing_data();
    void refusedTableSendsNothing();
    void dryRunListsEachConvertersChanges();
    void writesEachRowAndReportsTheSilentOne();
    void tellsWhatAConverterCannotTake_data();
    void tellsWhatAConverterCannotTake();
    void oneConvertersOutcome_data();
    void oneConvertersOutcome();
    void bothFromStandardInputRefused();

private:
    // Simulators with LAN1 addresses of their own, and the template: the
    // first one's document, or the last one's when the first two run
    // `extraFirstTwo`.
    QString startSims(const QStringList &extraLast = {}, const QStringList &extraFirstTwo = {})
    {
        for (int i = 0; i < Sims.size(); ++i) {
            fixture->writeFile(CtlFixture::stateName(Sims.at(i)),
                               QJsonDocument(QJsonObject{{"lan1Ip", lan1Of(i)}}).toJson());
            // With three hosts, indexes 0 and 1 get extraFirstTwo and index 2 gets extraLast.
            const QStringList extra = i == Sims.size() - 1 ? extraLast : extraFirstTwo;
            fixture->startSim(Sims.at(i), QStringList{"--modbus-port", "0"} + extra);
        }
        const QString templateFile = fixture->path("template.json");
        const QString from = extraFirstTwo.isEmpty() ? Sims.at(0) : Sims.at(2);
        const CtlResult got = runCtl({"get", from, "-o", templateFile});
        // QVERIFY cannot be used here, as it returns without a value and this method returns a
        // QString. qFatal ends the whole test program, so no test goes on without a template.
        if (got.exitCode != 0)
            qFatal("get failed: %s", qPrintable(got.err));
        return templateFile;
    }
    // Call it after startSims(), which writes template.json; a later get would overwrite the
    // edits. A key in `edits` replaces the template's value or is added, and an empty object
    // leaves the content as it was.
    void editTemplate(const QJsonObject &edits) const
    {
        QJsonObject document = jsonObject(fixture->readFile("template.json"));
        for (auto edit = edits.begin(); edit != edits.end(); ++edit)
            document.insert(edit.key(), edit.value());
        fixture->writeFile("template.json", QJsonDocument(document).toJson());
    }
    QString writeTable(const QString &text)
    {
        // There is one table file, so a second call replaces the first table. A test that deploys
        // twice must let the first run finish before it writes the next table.
        fixture->writeFile(Table, text.toUtf8());
        return fixture->path(Table);
    }
    // The files are compared as raw bytes, in the order of Sims. Equality therefore means that
    // nothing was stored, not merely that the values came out the same.
    QList<QByteArray> states() const
    {
        QList<QByteArray> all;
        for (const QString &sim : Sims)
            all << fixture->readFile(CtlFixture::stateName(sim));
        return all;
    }
};

void TestCtlDeploy::readsTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<QStringList>("errors");

    const QJsonObject first{{"address", "127.0.0.1"}, {"line", 2}};
    // `base` is taken by value, so `first` stays as it is and can serve several rows of test data.
    const auto row = [](QJsonObject base, const QJsonObject &values) {
        for (auto it = values.begin(); it != values.end(); ++it)
            base.insert(it.key(), it.value());
        return base;
    };
    // "12" stays a string under stationName although it looks like a number, and "8" becomes a
    // number under slaveId: the template's type decides, not the look of the cell.
    QTest::newRow("values typed as the template has them")
        << "address,stationName,slaveId,twoSensors,mode\n127.0.0.1,line-1,7,true,Modbus RTU\n"
           "127.0.0.3,12,8,false,Modbus TCP\n"
        << QJsonArray{row(first, {{"stationName", "line-1"},
                                  {"slaveId", 7},
                                  {"twoSensors", true},
                                  {"mode", "Modbus RTU"}}),
                      QJsonObject{{"address", "127.0.0.3"},
                                  {"line", 3},
                                  {"stationName", "12"},
                                  {"slaveId", 8},
                                  {"twoSensors", false},
                                  {"mode", "Modbus TCP"}}}
        << QStringList();
    QTest::newRow("quoted fields: commas, doubled quotes, a line break")
        << "address,stationName\n\"127.0.0.1\",\"a,b \"\"c\"\"\"\n127.0.0.3,\"x\ny\"\n127.0.0.4,z\n"
        << QJsonArray{row(first, {{"stationName", "a,b \"c\""}}),
                      QJsonObject{{"address", "127.0.0.3"}, {"line", 3}, {"stationName", "x\ny"}},
                      QJsonObject{{"address", "127.0.0.4"}, {"line", 5}, {"stationName", "z"}}}
        << QStringList();
    // Skipped lines still count, or messages would point to the wrong place in an editor: comment
    // 1, header 2, blank 3, spaces 4, comment 5, row 6. The byte order mark has to go before the
    // first line is judged, as otherwise that line would not begin with #.
    QTest::newRow("blank lines, comments, CR LF and a byte order mark")
        << QStringLiteral("\uFEFF# plant 3\r\naddress,slaveId\r\n\r\n  \r\n# line 2\r\n"
                          "127.000.0.1,5\r\n")
        << QJsonArray{QJsonObject{{"address", "127.0.0.1"}, {"line", 6}, {"slaveId", 5}}}
        << QStringList();
    // Tabs are trimmed like spaces, and quotes do not protect outer spaces: " line-1 " in quotes
    // gives line-1.
    QTest::newRow("spaces around every field, quoted too, and the header's")
        << "address , slaveId,\tlan1Ip ,stationName\n"
           " 127.0.0.1 , 14 ,  192.168.1.101\t, \" line-1 \" \n"
        << QJsonArray{row(
               first, {{"slaveId", 14}, {"lan1Ip", "192.168.1.101"}, {"stationName", "line-1"}})}
        << QStringList();
    // A code stays a number even where the template holds a name or a flag: mode 5 is read as 5,
    // and twoSensors 1 as 1 rather than true. The reader does not translate between the two forms,
    // so later checks must accept both.
    QTest::newRow("a named field by its name or its code, a flag by a code too")
        << "address,mode,twoSensors\n127.0.0.1,5,1\n127.0.0.3,PROFINET,true\n127.0.0.4,Profinet,0\n"
        << QJsonArray{row(first, {{"mode", 5}, {"twoSensors", 1}}),
                      QJsonObject{{"address", "127.0.0.3"},
                                  {"line", 3},
                                  {"mode", "PROFINET"},
                                  {"twoSensors", true}},
                      // The configuration's rules judge the name.
                      QJsonObject{{"address", "127.0.0.4"},
                                  {"line", 4},
                                  {"mode", "Profinet"},
                                  {"twoSensors", 0}}}
        << QStringList();
    QTest::newRow("numbers in plain decimal digits alone")
        << "address,slaveId\n127.0.0.1,1e1\n127.0.0.3,+5\n127.0.0.4,0x10\n127.0.0.5,7.0\n"
           "127.0.0.6,-1\n127.0.0.7,\n127.0.0.8,007\n"
        << QJsonArray()
        << QStringList{"t.csv:2: slaveId: must be a whole number in decimal digits, not \"1e1\"",
                       "t.csv:3: slaveId: must be a whole number in decimal digits, not \"+5\"",
                       "t.csv:4: slaveId: must be a whole number in decimal digits, not \"0x10\"",
                       "t.csv:5: slaveId: must be a whole number in decimal digits, not \"7.0\"",
                       "t.csv:6: slaveId: must be a whole number in decimal digits, not \"-1\"",
                       "t.csv:7: slaveId: must be a whole number in decimal digits, not \"\""};
    // This message has no line number because no single line is at fault. The empty text below
    // gets the same message rather than one about a missing header.
    QTest::newRow("header only") << "address,slaveId\n"
                                 << QJsonArray() << QStringList{"t.csv: holds no Converter"};
    QTest::newRow("empty") << "" << QJsonArray() << QStringList{"t.csv: holds no Converter"};
    // One misplaced column gives two messages: the first names what stands in its place, the
    // second the address column itself. The row beneath is not reported on.
    QTest::newRow("address not first")
        << "slaveId,address\n5,127.0.0.1\n"
        << QJsonArray()
        << QStringList{"t.csv:1: the first column must be \"address\", not \"slaveId\"",
                       "t.csv:1: \"address\" must be the first column"};
    // The second address column is reported as a repeat, not as one that must come first.
    QTest::newRow("address given twice")
        << "address,slaveId,address\n127.0.0.1,1,127.0.0.1\n"
        << QJsonArray() << QStringList{"t.csv:1: column \"address\" is given twice"};
    // Names are matched with case, so slaveID is unknown and does not count as a first slaveId.
    // The repeat is reported for the last two columns, and once.
    QTest::newRow("unknown, version and repeated columns")
        << "address,slaveID,softwareVersion,slaveId,slaveId\n127.0.0.1,1,2.3,1,1\n"
        << QJsonArray()
        << QStringList{
               "t.csv:1: unknown column \"slaveID\": not a field of the configuration",
               "t.csv:1: unknown column \"softwareVersion\": not a field of the configuration",
               "t.csv:1: column \"slaveId\" is given twice"};
    QTest::newRow("every faulty row, each with its line")
        << "address,slaveId,twoSensors\n127.0.0.1,5,true\n\n127.0.0.3,seven,yes\n127.0.0.1,6,true\n"
           "localhost,6,true\n127.0.0.5,\"6\"x,true\n127.0.0.7,6\n127.0.0.6,\"6,true\n"
        << QJsonArray()
        << QStringList{
               "t.csv:7: text after the closing quote of a field",
               "t.csv:9: a quoted field is not closed",
               "t.csv:4: slaveId: must be a whole number in decimal digits, not \"seven\"",
               "t.csv:4: twoSensors: must be true, false or a code in decimal digits, not \"yes\"",
               "t.csv:5: address 127.0.0.1 is given on line 2 already",
               "t.csv:6: address \"localhost\" is not an IPv4 address: it must be four decimal "
               "numbers from 0 to 255 separated by dots, like 192.168.1.100",
               "t.csv:8: 2 field(s), but the header has 3"};
}

void TestCtlDeploy::readsTable()
{
    QFETCH(QString, text);
    QFETCH(QJsonArray, rows);
    QFETCH(QStringList, errors);

    QStringList found;
    const std::optional<QList<DeployRow>> read =
        readDeployTable(Table, text, readerTemplate(), &found);
    // The messages are compared first, so that a failure shows what the reader said and not just
    // that it gave no rows.
    QCOMPARE(found, errors);
    // The reader's contract: rows exactly when there are no errors, and no partial result beside a
    // message.
    QCOMPARE(read.has_value(), errors.isEmpty());
    if (read)
        QCOMPARE(rowsJson(*read), rows);
}

void TestCtlDeploy::refusedTableSendsNothing_data()
{
    QTest::addColumn<QString>("table");
    // Each reason given, or the beginning of one; no other is.
    QTest::addColumn<QStringList>("messages");
    // Fields of the template that differ from the first Converter's document.
    QTest::addColumn<QJsonObject>("templateEdits");

    const QString a = Sims.at(0), b = Sims.at(1), c = Sims.at(2);
    QTest::newRow("one new LAN1 address for two Converters")
        << QStringLiteral("address,lan1Ip\n%1,192.168.1.50\n%2,192.168.1.51\n%3,192.168.1.50\n")
               .arg(a, b, c)
        << QStringList{"t.csv:4: lan1Ip: 192.168.1.50 is line 2's LAN1 address too"}
        << QJsonObject();
    QTest::newRow("the template's LAN1 address for every Converter")
        << QStringLiteral("address,slaveId\n%1,2\n%2,3\n").arg(a, b)
        << QStringList{"t.csv:3: lan1Ip: 192.168.1.101 is line 2's LAN1 address too"}
        << QJsonObject();
    // The second row would move its Converter to the address at which the first row's is being
    // reached. The value is also a loopback address, so the configuration's own rules add their
    // messages about lan1Ip and lan1Gateway for the same line.
    QTest::newRow("a new LAN1 address where another Converter is reached")
        << QStringLiteral("address,lan1Ip\n%1,192.168.1.50\n%2,%1\n").arg(a, b)
        << QStringList{QStringLiteral("t.csv:3: lan1Ip: %1 is where line 2's Converter is reached "
                                      "now")
                           .arg(a),
                       "t.csv:3: lan1Ip: must be a host address",
                       "t.csv:3: lan1Gateway: must be 0.0.0.0 (no gateway) or a host address"}
        << QJsonObject();
    QTest::newRow("a PROFINET station name twice, one against the rules")
        << QStringLiteral("address,lan1Ip,mode,stationName\n%1,192.168.1.50,PROFINET,line-1\n"
                          "%2,192.168.1.51,PROFINET,Line_2\n%3,192.168.1.52,PROFINET,line-1\n")
               .arg(a, b, c)
        << QStringList{"t.csv:3: stationName: ",
                       "t.csv:4: stationName: \"line-1\" is line 2's station name too"}
        << QJsonObject();
    // The reader accepts 300 as a whole number; it is the configuration's range, 1 to 255, that
    // refuses it. Row 2 with slave ID 7 gives no message.
    QTest::newRow("a slave ID out of range")
        << QStringLiteral("address,lan1Ip,slaveId\n%1,192.168.1.50,7\n%2,192.168.1.51,300\n")
               .arg(a, b)
        << QStringList{"t.csv:3: slaveId: must be a number from 1 to 255"} << QJsonObject();
    // A fault found by the reader must reach the user in the same form as one found by the later
    // checks: file, line, reason.
    QTest::newRow("a row the reader refuses")
        << QStringLiteral("address,lan1Ip\n%1,192.168.1.50,7\n").arg(a)
        << QStringList{"t.csv:2: 3 field(s), but the header has 2"} << QJsonObject();
    // Each Converter keeps its LAN1 address, so that nothing else is dialled.
    const QString keep =
        QStringLiteral("%1,%2,line-1\n%3,%4,line-1\n").arg(a, lan1Of(0), b, lan1Of(1));
    // The table has no mode column, so both rows inherit code 5 from the template. The search for
    // repeated station names must recognise PROFINET by its code as well as by its name.
    QTest::newRow("a PROFINET station name twice, the template's mode as its code")
        << "address,lan1Ip,stationName\n" + keep
        << QStringList{"t.csv:3: stationName: \"line-1\" is line 2's station name too"}
        << QJsonObject{{"mode", 5}};
    // Here each row brings the code itself, while the template keeps the mode that get wrote. The
    // repeat has to be found in the row's values laid over the template.
    QTest::newRow("a PROFINET station name twice, the rows' mode as its code")
        << QStringLiteral("address,lan1Ip,stationName,mode\n%1,%2,line-1,5\n%3,%4,line-1,5\n")
               .arg(a, lan1Of(0), b, lan1Of(1))
        << QStringList{"t.csv:3: stationName: \"line-1\" is line 2's station name too"}
        << QJsonObject();
    // The template's station name, against the rules, is one no row takes.
    QTest::newRow("the template's own fault, once at the template's name")
        << "address,lan1Ip,stationName\n" + keep
        << QStringList{"template.json: slaveId: must be a number from 1 to 255"}
        << QJsonObject{{"slaveId", 300}, {"stationName", "Line_1"}};
}

void TestCtlDeploy::refusedTableSendsNothing()
{
    QFETCH(QString, table);
    QFETCH(QStringList, messages);
    QFETCH(QJsonObject, templateEdits);

    const QString templateFile = startSims();
    // The edits come after startSims(), which has just fetched the template. With slaveId at 300
    // both rows inherit the same fault, and the message is expected under template.json rather
    // than once for each row.
    editTemplate(templateEdits);
    const QList<QByteArray> before = states();
    const CtlResult result = runCtl({"deploy", templateFile, writeTable(table), "--json"});
    QCOMPARE(result.exitCode, 2);
    // The first line of the error stream promises that no Converter was touched; the comparison of
    // the state files at the end holds the program to it.
    QVERIFY2(result.err.startsWith("quorvelctl deploy: nothing was sent to any Converter:\n"),
             qPrintable(result.err));
    // Each expected message begins with a file name, so path() puts the fixture's directory in
    // front of it. That turns "t.csv:3: ..." into the text the program prints for the full path it
    // was given.
    for (const QString &message : messages)
        QVERIFY2(result.err.contains(fixture->path(message)), qPrintable(result.err));
    const QJsonObject report = jsonObject(result.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), 2);
    // The same reasons, one a line, for scripts.
    const QJsonArray errors = report.value("errors").toArray();
    // This is the opposite direction to the loop above: there each expected reason must appear,
    // here each reported one must be expected. An extra message, such as a follow-on fault from
    // the same row, fails the test.
    for (const QJsonValue &error : errors) {
        QVERIFY2(result.err.contains("  " + error.toString() + "\n"), qPrintable(error.toString()));
        QVERIFY2(std::any_of(messages.cbegin(), messages.cend(),
                             [&](const QString &m) {
                                 // The beginning is enough, because some expectations stop after
                                 // the field name, as in "t.csv:3: stationName: ".
                                 return error.toString().startsWith(fixture->path(m));
                             }),
                 qPrintable(error.toString()));
    }
    // A refused table gives an empty list, not one entry for each row marked as failed.
    QCOMPARE(report.value("converters").toArray(), QJsonArray());
    QCOMPARE(states(), before);
}

void TestCtlDeploy::dryRunListsEachConvertersChanges()
{
    const QString templateFile = startSims();
    // The rows cover three cases. The first changes three fields; the second repeats its
    // Converter's LAN1 address and slave ID, so just the station name differs; the third repeats
    // what its Converter already holds and must count as unchanged.
    const QList<QByteArray> before = states();
    // A dry run dials no new address, so LAN1 may leave loopback here.
    const QString table = writeTable(QStringLiteral("# line 3\naddress,lan1Ip,stationName,slaveId\n"
                                                    "%1,192.168.1.201,\"line-1\",7\n"
                                                    "%2,192.168.1.102,line-2,1\n"
                                                    "%3,192.168.1.103,converter,1\n")
                                         .arg(Sims.at(0), Sims.at(1), Sims.at(2)));
    // Exit code 0 is expected although two Converters would change: a dry run that finds
    // differences is not a failure.
    const CtlResult result = runCtl({"deploy", templateFile, table, "--dry-run"});
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
    const QString out = result.out;
    // The summary pads the address to 16 characters before the outcome, so the expected text is
    // padded likewise. A change to that column's width has to be made here too.
    for (const QString &expected :
         {Sims.at(0)
              + ": changes (field: old -> new):\n"
                "  lan1Ip: \"192.168.1.101\" -> \"192.168.1.201\"\n"
                "  slaveId: 1 -> 7\n"
                "  stationName: \"converter\" -> \"line-1\"\n",
          Sims.at(1)
              + ": changes (field: old -> new):\n  stationName: \"converter\" -> \"line-2\"\n",
          Sims.at(0).leftJustified(16) + "would change",
          Sims.at(1).leftJustified(16) + "would change", Sims.at(2).leftJustified(16) + "unchanged",
          QStringLiteral("3 of 3 Converter(s) done.")})
        QVERIFY2(out.contains(expected), qPrintable(expected + "\nnot in:\n" + out));
    // The loop above proves that texts are present; that the unchanged Converter has no list of
    // changes needs a check of its own.
    QVERIFY2(!out.contains(Sims.at(2) + ": changes"), qPrintable(out));
    QCOMPARE(states(), before);
}

void TestCtlDeploy::writesEachRowAndReportsTheSilentOne()
{
    // The third Converter acknowledges no write.
    const QString templateFile = startSims({"--drop", "NewSettings"});
    const QList<QByteArray> before = states();
    // Taken before the deployment, as the base for the record each written Converter should hold
    // afterwards.
    const QJsonObject templateDocument = jsonObject(fixture->readFile("template.json"));
    // Each simulator's row repeats its own LAN1 address, %4 to %6, so no Converter moves and the
    // read-back goes to the same place. The fourth row, %7, names the host where nothing runs.
    const QString table = writeTable(
        QStringLiteral("address,lan1Ip,stationName,slaveId\n"
                       "%1,%4,line-1,7\n%2,%5,\"line-2\",8\n"
                       "%3,%6,line-3,9\n%7,192.168.1.110,line-4,10\n")
            .arg(Sims.at(0), Sims.at(1), Sims.at(2), lan1Of(0), lan1Of(1), lan1Of(2), Nobody));
    // A short timeout and a single retry keep the wait for the two Converters that fail brief.
    const CtlResult result = runCtl({"deploy", templateFile, table, "--json", "--timeout", "300",
                                     "--retries", "1", "--wait", "5"});
    // One failing Converter makes the whole run exit with 1, although the first two are written
    // and verified.
    QVERIFY2(result.exitCode == 1, qPrintable(result.out + result.err));
    const QJsonObject report = jsonObject(result.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), 1);
    const QJsonArray converters = report.value("converters").toArray();
    // Each row has its entry, in table order, even where nobody answered. The checks below rely on
    // this order.
    QCOMPARE(converters.size(), 4);

    // The expected values follow from the index: i = 0 gives line-1 and slave ID 7, i = 1 gives
    // line-2 and 8.
    for (int i = 0; i < 2; ++i) {
        const QJsonObject outcome = converters.at(i).toObject();
        QCOMPARE(outcome.value("address").toString(), Sims.at(i));
        QCOMPARE(outcome.value("exitCode").toInt(), 0);
        QCOMPARE(outcome.value("outcome").toString(), QStringLiteral("verified"));
        QVERIFY(outcome.value("written").toBool() && outcome.value("verified").toBool());
        QCOMPARE(outcome.value("before").toObject().value("software").toString(), "2.3");
        QCOMPARE(outcome.value("after").toObject().value("software").toString(), "2.3");
        // lan1Ip is set by the row but is missing here, because it equals what the Converter
        // already held. Changes are measured against the Converter, not against the template.
        QCOMPARE(outcome.value("changes").toArray(),
                 (QJsonArray{QJsonObject{{"field", "slaveId"}, {"from", 1}, {"to", 7 + i}},
                             QJsonObject{{"field", "stationName"},
                                         {"from", "converter"},
                                         {"to", QStringLiteral("line-%1").arg(i + 1)}}}));
        // The committed record: the template, but for the row's values.
        QJsonObject expected = templateDocument;
        expected.remove("softwareVersion");
        expected.remove("factoryResetVersion");
        expected.insert("lan1Ip", lan1Of(i));
        expected.insert("stationName", QStringLiteral("line-%1").arg(i + 1));
        expected.insert("slaveId", 7 + i);
        QCOMPARE(jsonObject(fixture->readFile(CtlFixture::stateName(Sims.at(i)))), expected);
    }
    const QJsonObject silent = converters.at(2).toObject();
    QCOMPARE(silent.value("exitCode").toInt(), 1);
    QCOMPARE(silent.value("outcome").toString(), QStringLiteral("no answer"));
    // The message names the acknowledgement that did not come, which sets this Converter apart
    // from the next one, where there was no answer at all.
    QVERIFY2(silent.value("message").toString().contains("no NewSettingsAck from " + Sims.at(2)),
             qPrintable(silent.value("message").toString()));
    QVERIFY(!silent.value("written").toBool());
    // No acknowledgement must also mean no stored change, so the bytes are compared, not just the
    // `written` flag.
    QCOMPARE(states().at(2), before.at(2));
    const QJsonObject nobody = converters.at(3).toObject();
    QCOMPARE(nobody.value("exitCode").toInt(), 1);
    QCOMPARE(nobody.value("message").toString(),
             "no Converter answered at " + Nobody + " within 300 ms");
    // The key must be there and hold null. A missing key would give an undefined value, which is
    // not equal to null, so a script can rely on finding "before" in this entry too.
    QCOMPARE(nobody.value("before"), QJsonValue(QJsonValue::Null));
    // Retries of the write are told on the error stream, in the log of its Converter.
    QVERIFY2(result.err.contains(Sims.at(2) + ": no NewSettingsAck from " + Sims.at(2)
                                 + " within 300 ms; retry 1 of 1"),
             qPrintable(result.err));
}

void TestCtlDeploy::tellsWhatAConverterCannotTake_data()
{
    QTest::addColumn<QString>("software");
    // One row: %1 its address, %2 the LAN1 address it keeps.
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    // Lines of the text report, %1 the Converter's address.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("warnings");
    // What the state file then holds, %2 as in the row; empty: unchanged.
    QTest::addColumn<QJsonObject>("stored");

    const QString stationRow =
        QStringLiteral("address,lan1Ip,stationName,slaveId\n%1,%2,line-1,7\n");
    // Its %1 is the software version, filled in before "%1: " is put in front. The %1 that remains
    // is then the address, which the test fills in. In the other order the version would end up
    // where the address belongs.
    const QString refused =
        QStringLiteral("software %1 cannot store stationName, which the row sets; "
                       "nothing was written (--allow-dropped-fields writes the rest)");
    // One field that cannot be stored holds back the whole row: slaveId 7 could be written but is
    // not, so the state file is expected to stay as it was.
    QTest::newRow("a station name software 1.2 cannot store")
        << "1.2" << stationRow << QStringList() << 2 << "cannot store"
        << QStringList{"%1: software 1.2 does not carry sshEnable: neither written nor read back",
                       "%1: software 1.2 cannot store the row's stationName",
                       "%1: " + refused.arg("1.2")}
        << QStringList{"stationName"} << QStringList() << QJsonObject();
    // A dry run reports the same outcome and exit code 2 as a real run would, so the problem shows
    // up before anything is written.
    QTest::newRow("nor 2.0, and a dry run says so")
        << "2.0" << stationRow << QStringList{"--dry-run"} << 2 << "cannot store"
        << QStringList{"%1: " + refused.arg("2.0")} << QStringList{"stationName"} << QStringList()
        << QJsonObject();
    // The option turns the refusal into a success with exit code 0, but the field is still listed
    // as dropped. The state file shows both halves: slave ID 7 is stored and the station name is
    // empty.
    QTest::newRow("written without it when allowed")
        << "1.2" << stationRow << QStringList{"--allow-dropped-fields"} << 0 << "verified"
        << QStringList{"%1: changes (field: old -> new):\n  slaveId: 1 -> 7\n",
                       "%1: software 1.2 cannot store the row's stationName"}
        << QStringList{"stationName"} << QStringList()
        << QJsonObject{{"slaveId", 7}, {"stationName", ""}};
    // A warning does not stop the write or change the exit code: the gateway is stored as given.
    // The stored "%2" is a placeholder, since each of the two Converters has a different address.
    QTest::newRow("a gateway that is the Converter itself: set's warning")
        << "2.3" << QStringLiteral("address,lan1Ip,lan1Gateway\n%1,%2,%2\n") << QStringList() << 0
        << "verified"
        << QStringList{"%1: warning: lan1Gateway: is the Converter's own LAN1 address; a gateway "
                       "must be another device"}
        << QStringList() << QStringList{"lan1Gateway"} << QJsonObject{{"lan1Gateway", "%2"}};
}

void TestCtlDeploy::tellsWhatAConverterCannotTake()
{
    QFETCH(QString, software);
    QFETCH(QString, row);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, warnings);
    QFETCH(QJsonObject, stored);

    // The template from a 2.3, which carries every field; the first two
    // Converters, one for the text report and one for --json, run `software`.
    const QString templateFile = startSims({}, {"--software-version", software});
    const QList<QByteArray> before = states();
    const QStringList common =
        QStringList{"--timeout", "300", "--retries", "1", "--wait", "5"} + options;
    // The text report and the JSON report each get a Converter of their own. With the same one,
    // the second run would find the row already stored and have no change to report.
    const CtlResult text = runCtl(
        QStringList{"deploy", templateFile, writeTable(row.arg(Sims.at(0), lan1Of(0)))} + common);
    // This table replaces the first one in the same file, which works because the first run has
    // already returned its result.
    const CtlResult json = runCtl(
        QStringList{"deploy", templateFile, writeTable(row.arg(Sims.at(1), lan1Of(1))), "--json"}
        + common);

    QVERIFY2(text.exitCode == exitCode, qPrintable(text.out + text.err));
    // The summary line is the address padded to 16, the outcome padded to 17, then the exit code.
    // Matching the three together ties the outcome to this Converter.
    QVERIFY2(text.out.contains(Sims.at(0).leftJustified(16) + outcome.leftJustified(17)
                               + QString::number(exitCode)),
             qPrintable(text.out));
    for (const QString &line : lines)
        QVERIFY2(text.out.contains(line.arg(Sims.at(0))),
                 qPrintable(line.arg(Sims.at(0)) + "\nnot in:\n" + text.out));

    QCOMPARE(json.exitCode, exitCode);
    const QJsonObject report =
        jsonObject(json.out.toUtf8()).value("converters").toArray().at(0).toObject();
    QCOMPARE(report.value("exitCode").toInt(), exitCode);
    QCOMPARE(report.value("outcome").toString(), outcome);
    QCOMPARE(report.value("dropped").toArray(), QJsonArray::fromStringList(dropped));
    QStringList warned;
    // Just the field names are collected; the wording of a warning is checked in the text report.
    for (const QJsonValue &warning : report.value("warnings").toArray())
        warned << warning.toObject().value("field").toString();
    QCOMPARE(warned, warnings);
    // An empty `stored` marks the cases in which nothing may be written, the refusals and the dry
    // run, so it also gives the expected `written` flag.
    QCOMPARE(report.value("written").toBool(), !stored.isEmpty());
    QCOMPARE(report.value("verified").toBool(), exitCode == 0 && !stored.isEmpty());
    QCOMPARE(report.value("differences").toArray(), QJsonArray());

    for (int i = 0; i < 2; ++i) {
        const QByteArray state = fixture->readFile(CtlFixture::stateName(Sims.at(i)));
        // Without expected fields the file must be unchanged to the byte. Otherwise just the
        // fields listed in `stored` are compared, and the rest of the record is left to the
        // program's own verification.
        if (stored.isEmpty()) {
            QCOMPARE(state, before.at(i));
            continue;
        }
        const QJsonObject held = jsonObject(state);
        for (auto field = stored.begin(); field != stored.end(); ++field) {
            // A string may hold the %2 placeholder and gets this Converter's LAN1 address; one
            // without it, such as the empty station name, passes unchanged. Numbers are compared
            // as they are.
            const QJsonValue expected =
                field.value().isString()
                    ? QJsonValue(field.value().toString().replace("%2", lan1Of(i)))
                    : field.value();
            QCOMPARE(held.value(field.key()), expected);
        }
    }
}

void TestCtlDeploy::oneConvertersOutcome_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("said");    // on the error stream, after "ADDRESS: "
    QTest::addColumn<QString>("warning"); // among the report's warnings, or none

    // In the first case below the Converter answers Finish, but not with the expected tag. The
    // program cannot tell whether the row was stored, so it reports "may be stored" with exit code
    // 5 rather than success or plain failure.
    const QString converter = Sims.at(0);
    // The Converter has had Finish: it may have stored the row (the simulator has).
    QTest::newRow("FinishAck without the tag: may be stored")
        << QStringList{"--wrong-tag"} << 5 << "may be stored"
        << "may be stored: Finish was sent but " + converter
               + " answered it without the finish tag; the configuration may or may not be stored"
        << QString();
    // One sentence serves twice: after "warning: " on the error stream, and alone in the JSON
    // report. The two places must not drift apart.
    const QString layout = "software 3.0 is not a version quorvelctl knows; the layout of 1.2 "
                           "and 2.0 is assumed (no station name, no SSH flag)";
    // An unknown version is no reason to refuse: the row is written and verified with exit code 0,
    // and the assumption is stated as a warning.
    QTest::newRow("software 3.0: the layout assumed is said")
        << QStringList{"--software-version", "3.0"} << 0 << "verified"
        << "warning: " + layout << layout;
}

// One row written to one Converter: its outcome in the log, the report and
// the state it stored.
void TestCtlDeploy::oneConvertersOutcome()
{
    QFETCH(QStringList, simArgs);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QString, said);
    QFETCH(QString, warning);

    const QString converter = Sims.at(0);
    // Written before the simulator starts, as in startSims(). This test starts a single simulator
    // itself, since the other two would play no part.
    fixture->writeFile(CtlFixture::stateName(converter),
                       QJsonDocument(QJsonObject{{"lan1Ip", lan1Of(0)}}).toJson());
    fixture->startSim(converter, QStringList{"--modbus-port", "0"} + simArgs);
    const QString templateFile = fixture->path("template.json");
    QCOMPARE(runCtl({"get", converter, "-o", templateFile}).exitCode, 0);
    // The template comes from the same Converter, so a table without a lan1Ip column keeps its
    // address and slaveId is the one value that changes.
    const CtlResult result =
        runCtl({"deploy", templateFile, writeTable("address,slaveId\n" + converter + ",7\n"),
                "--json", "--timeout", "300", "--wait", "5"});
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
    QVERIFY2(result.err.contains(converter + ": " + said), qPrintable(result.err));
    const QJsonObject report = jsonObject(result.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), exitCode);
    const QJsonObject row = report.value("converters").toArray().first().toObject();
    QCOMPARE(row.value("outcome").toString(), outcome);
    QCOMPARE(row.value("exitCode").toInt(), exitCode);
    // The whole list is compared, so the case without a warning also proves that none is reported.
    const QJsonArray warnings =
        warning.isEmpty()
            ? QJsonArray()
            : QJsonArray{QJsonObject{{"field", "softwareVersion"}, {"warning", warning}}};
    QCOMPARE(row.value("warnings").toArray(), warnings);
    // This holds in both cases, even for exit code 5: the simulator stored the row although its
    // answer could not be accepted. That is why the message must not claim that nothing was
    // written.
    QCOMPARE(jsonObject(fixture->readFile(CtlFixture::stateName(converter))).value("slaveId"),
             QJsonValue(7));
}

void TestCtlDeploy::bothFromStandardInputRefused()
{
    // Read twice, standard input would hand the table an empty rest.
    const CtlResult result = runCtl({"deploy", "-", "-"}, 30000, "{}\naddress\n");
    // The same exit code as for a refused table: the command is turned down before any Converter
    // is involved.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("TEMPLATE and TABLE cannot both be standard input"),
             qPrintable(result.err));
}

// Without a GUI application object the tests also run where there is no display. The class is
// declared in a .cpp file, so the generated .moc has to be included after it for its slots to be
// found.
QTEST_GUILESS_MAIN(TestCtlDeploy)
#include "tst_ctldeploy.moc"
