// quorvelctl get and set against simulated Converters: cloning one Converter
// to another, configuration files that are refused, warned about or written,
// the exit code of each way a write can end, and the JSON report. Each row
// is checked where it lands: the simulator's committed state file.
#include "ctlrun.h"
#include "ctlsuite.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Two simulated Converters can run side by side because each has its own host. No test here starts
// a simulator on host(9), which some rows use as the address where nobody answers.
const QString Source = OwnedLoopback::host(2);
const QString Target = OwnedLoopback::host(3);

} // namespace

// Most tests take the same path: start a simulator, read its full document with get(), edit it in
// memory, save it through writeDocument(), run set on the file, then check exit code, output and
// stored state. Qt Test calls a slot once for each row of its _data partner. A simulator that has
// only been started has no state file, so several tests take the file's absence as proof that
// nothing was committed. That holds only while no earlier test or row leaves a state file behind
// for the same address.
class TestCtlSettings : public CtlSuite
{
    Q_OBJECT

private slots:

    void cloneWithNewLan1();
    void valuesTheWindowCannotShowSurvive();
    void dryRunListsChangesAndWritesNothing();
    void invalidFileIsRefusedBeforeSending_data();
    void invalidFileIsRefusedBeforeSending();
    void everyBrokenRuleIsNamed();
    void configurationFile_data();
    void configurationFile();
    void getOutcome_data();
    void getOutcome();
    void exitCode_data();
    void exitCode();
    void readBackDiffers();
    void jsonReportIsData();
    void dashIsStandardInputAndOutput();

private:
    // The document of the Converter at `address`, read with get.
    QJsonObject get(const QString &address)
    {
        // Without -o the document comes on standard output. A failure ends the whole program
        // through qFatal, because QVERIFY2 and QCOMPARE leave with a plain return, which a
        // function returning a value cannot use.
        const CtlResult result = runCtl({"get", address});
        if (result.exitCode != 0)
            qFatal("get failed: %s", qPrintable(result.err));
        return jsonObject(result.out.toUtf8());
    }
    // Returns the path so that the call can stand inside the argument list of runCtl. The name is
    // the same each time, so a second call replaces the first document: run set before writing the
    // next one.
    QString writeDocument(const QJsonObject &document)
    {
        fixture->writeFile(QStringLiteral("config.json"), QJsonDocument(document).toJson());
        return fixture->path(QStringLiteral("config.json"));
    }
};

// Source is given a configuration unlike the factory one, saved with get -o, changed in one field
// and written to Target, which is still at factory values.
void TestCtlSettings::cloneWithNewLan1()
{
    // Has to be in place before startSim, as the simulator takes up its state when it starts.
    // Members not named here keep their factory values.
    fixture->writeFile(
        CtlFixture::stateName(Source),
        QJsonDocument(QJsonObject{{"slaveId", 42}, {"stationName", "line-3"}, {"twoSensors", true}})
            .toJson());
    fixture->startSim(Source, {"--modbus-port", "0"});
    fixture->startSim(Target, {"--modbus-port", "0"});

    const QString backup = fixture->path(QStringLiteral("backup.json"));
    const CtlResult got = runCtl({"get", Source, "-o", backup});
    QCOMPARE(got.exitCode, 0);
    // Seeing "line-3" here shows that the prepared state reached the backup. If it had not, the
    // later comparison would only set one factory configuration against another.
    QJsonObject clone = jsonObject(fixture->readFile(QStringLiteral("backup.json")));
    QCOMPARE(clone.value("stationName").toString(), QStringLiteral("line-3"));
    clone.insert("lan1Ip", "192.168.1.77");

    // The new LAN1 address is only a value in the simulator's record. It goes on answering at
    // Target, so the read-back is pointed there.
    const CtlResult set =
        runCtl({"set", Target, writeDocument(clone), "--read-back-at", Target, "--wait", "5"});
    QCOMPARE(set.exitCode, 0);
    QVERIFY2(set.out.contains("lan1Ip: \"192.168.1.100\" -> \"192.168.1.77\""),
             qPrintable(set.out));
    QVERIFY2(set.out.contains("Verified: every field matches."), qPrintable(set.out));

    // The second Converter now holds the first one's configuration, but for LAN1.
    QJsonObject source = get(Source);
    // The expected document is Source's own with the same single edit, so any other field that was
    // lost or altered on the way to Target fails the comparison.
    source.insert("lan1Ip", "192.168.1.77");
    QCOMPARE(get(Target), source);
    const QJsonObject stored = jsonObject(fixture->readFile(CtlFixture::stateName(Target)));
    QCOMPARE(stored.value("slaveId").toInt(), 42);
    QCOMPARE(stored.value("lan1Ip").toString(), QStringLiteral("192.168.1.77"));
}

// Takes one backup file through both answers: refused as it stands, then written with
// --allow-unlisted. The refusal comes first, since after the write Target's state file would exist
// and could no longer show that nothing was sent.
void TestCtlSettings::valuesTheWindowCannotShowSurvive()
{
    // Nine values outside the usual choices. The refusal is checked for six of them; twoSensors,
    // sensorB1 and sshEnable are checked only where they land, in the stored state.
    const QJsonObject unusual{{"mode", 9},     {"twoSensors", 2},      {"sensorB1", 3},
                              {"parity", 7},   {"baudRate", 12345},    {"dataBits", 4},
                              {"stopBits", 0}, {"serialInterface", 5}, {"sshEnable", 2}};
    fixture->writeFile(CtlFixture::stateName(Source), QJsonDocument(unusual).toJson());
    fixture->startSim(Source, {"--modbus-port", "0"});
    fixture->startSim(Target, {"--modbus-port", "0"});

    const QString backup = fixture->path(QStringLiteral("backup.json"));
    QCOMPARE(runCtl({"get", Source, "-o", backup}).exitCode, 0);
    // The window could not send them; another Converter takes them only when asked.
    const CtlResult refused = runCtl({"set", Target, backup, "--wait", "5"});
    QCOMPARE(refused.exitCode, 2);
    for (const char *field :
         {"mode", "parity", "baudRate", "dataBits", "stopBits", "serialInterface"})
        QVERIFY2(refused.err.contains(QStringLiteral("%1: must be one of").arg(field)),
                 qPrintable(refused.err));
    QVERIFY(!QFile::exists(fixture->statePath(Target)));
    const CtlResult set = runCtl({"set", Target, backup, "--wait", "5", "--allow-unlisted"});
    QCOMPARE(set.exitCode, 0);
    // The old value has a name and is printed by it, while 9 has none and appears as a bare
    // number.
    QVERIFY2(set.out.contains("mode: \"Modbus TCP\" -> 9"), qPrintable(set.out));

    // The document maps every byte of the record, so equal documents are
    // equal records.
    QCOMPARE(get(Target), get(Source));
    const QJsonObject stored = jsonObject(fixture->readFile(CtlFixture::stateName(Target)));
    // Compares the raw numbers in the state file, so a 2 in twoSensors that was flattened to true
    // or 1 on the way would fail.
    for (auto it = unusual.begin(); it != unusual.end(); ++it)
        QCOMPARE(stored.value(it.key()), it.value());
}

void TestCtlSettings::dryRunListsChangesAndWritesNothing()
{
    fixture->startSim(Target, {"--modbus-port", "0"});
    // Starting from Target's own document leaves slaveId as the only difference, 1 against 9.
    QJsonObject document = get(Target);
    document.insert("slaveId", 9);
    const CtlResult result = runCtl({"set", Target, writeDocument(document), "--dry-run"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("slaveId: 1 -> 9"), qPrintable(result.out));
    QVERIFY(!result.out.contains("Written"));
    // Asks the Converter again after the dry run: the factory value 1 must still be there.
    QCOMPARE(get(Target).value("slaveId").toInt(), 1);
}

// Each row fails at a different depth: text that does not parse, valid JSON of the wrong shape,
// and an object whose member has the wrong type.
void TestCtlSettings::invalidFileIsRefusedBeforeSending_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("messages");

    // The object is cut off after the colon, so the parser runs out of input. The position is left
    // out of the expected text.
    QTest::newRow("not JSON") << QByteArray("{ \"lan1Ip\": ")
                              << QStringList{"config.json: not JSON at character"};
    QTest::newRow("an array") << QByteArray("[]")
                              << QStringList{"the configuration must be one JSON object"};
    QTest::newRow("wrong type") << QByteArray("{ \"twoSensors\": \"yes\" }")
                                << QStringList{"twoSensors"};
}

void TestCtlSettings::invalidFileIsRefusedBeforeSending()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, messages);

    // The simulator has to be running: only then would a file sent by mistake leave a state file,
    // and its absence below mean something.
    fixture->startSim(Target, {"--modbus-port", "0"});
    fixture->writeFile(QStringLiteral("config.json"), content);
    const CtlResult result = runCtl({"set", Target, fixture->path("config.json")});
    QCOMPARE(result.exitCode, 2);
    for (const QString &message : messages)
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(!result.out.contains("Written"));
    QVERIFY(!QFile::exists(fixture->statePath(Target)));
}

// Breaks several rules in one document and expects them all from a single run, so checking must go
// on after the first error.
void TestCtlSettings::everyBrokenRuleIsNamed()
{
    fixture->startSim(Target, {"--modbus-port", "0"});
    QJsonObject document = get(Target);
    // Not a netmask, because its one bits are not in a row: 8 ones, 8 zeros, 8 ones, 8 zeros.
    document.insert("lan1Netmask", "255.0.255.0");
    document.insert("lan2Ip", "192.168.1.20"); // the LAN1 network
    document.insert("slaveId", 0);
    // Ends in a hyphen, unlike "line-3", which the cloning test writes without complaint.
    document.insert("stationName", "line-");
    const QString file = writeDocument(document);
    const CtlResult result = runCtl({"set", Target, file});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("is not a valid configuration; nothing was sent"),
             qPrintable(result.err));
    // Five names for four edits: lan1Ip is as it was read, but a rule that spans fields can be
    // reported at one that was not edited. Matching file, field and the colon after it keeps a
    // mere mention of the field inside another message from counting.
    for (const QString &field :
         QStringList{"lan1Netmask", "lan1Ip", "lan2Ip", "slaveId", "stationName"})
        QVERIFY2(result.err.contains(QStringLiteral("%1: %2: ").arg(file, field)),
                 qPrintable(field));
    QVERIFY(!QFile::exists(fixture->statePath(Target)));
}

// A row sets up the Converter with simArgs and held, then shapes the file with edits and
// firstMember. The message may be any part of the output. Non-empty committed lists only the
// members to check in the stored state, while an empty one demands that the state file stay byte
// for byte the same, so a row that expects a write must name at least one member.
void TestCtlSettings::configurationFile_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QJsonObject>("held");  // the Converter's state before, if not factory
    QTest::addColumn<QJsonObject>("edits"); // made to the document get wrote
    QTest::addColumn<QByteArray>("firstMember");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QJsonObject>("committed"); // empty: the state is left as it was

    const QStringList v13{"--software-version", "1.3"};
    const QJsonObject none;
    QTest::newRow("mode 9, which the window cannot choose")
        << QStringList() << none << QJsonObject{{"mode", 9}} << QByteArray() << QStringList() << 2
        << "mode: must be one of \"Modbus TCP\", \"Modbus RTU\"" << none;
    QTest::newRow("baud rate 12345")
        << QStringList() << none << QJsonObject{{"baudRate", 12345}} << QByteArray()
        << QStringList() << 2 << "baudRate: must be one of 50, 75, 110" << none;
    QTest::newRow("baud rate 0") << QStringList() << none << QJsonObject{{"baudRate", 0}}
                                 << QByteArray() << QStringList() << 2 << "baudRate: must be"
                                 << none;
    QTest::newRow("data bits 9") << QStringList() << none << QJsonObject{{"dataBits", 9}}
                                 << QByteArray() << QStringList() << 2
                                 << "dataBits: must be one of 5, 6, 7, 8" << none;
    QTest::newRow("parity 200") << QStringList() << none << QJsonObject{{"parity", 200}}
                                << QByteArray() << QStringList() << 2
                                << "parity: must be one of \"None\", \"Odd\"" << none;
    QTest::newRow("interface 99") << QStringList() << none << QJsonObject{{"serialInterface", 99}}
                                  << QByteArray() << QStringList() << 2
                                  << "serialInterface: must be one of \"RS-232\"" << none;
    // The baud rate is set to 9600, which PROFIBUS allows, so that it does not break a rule of its
    // own. 248 would pass as a Modbus slave ID, where the limit is 255, but PROFIBUS stops at 125.
    QTest::newRow("PROFIBUS address 248")
        << QStringList() << none
        << QJsonObject{{"mode", "PROFIBUS"}, {"baudRate", 9600}, {"slaveId", 248}} << QByteArray()
        << QStringList() << 2 << "slaveId: must be a number from 1 to 125 in PROFIBUS mode" << none;
    // The range has to be checked on the number as written in the file: cut down to one byte
    // first, 300 would become 44 and pass.
    QTest::newRow("slave ID 300 in the window's words")
        << QStringList() << none << QJsonObject{{"slaveId", 300}} << QByteArray() << QStringList()
        << 2 << "slaveId: must be a number from 1 to 255" << none;
    QTest::newRow("slave ID 0 in the same words")
        << QStringList() << none << QJsonObject{{"slaveId", 0}} << QByteArray() << QStringList()
        << 2 << "slaveId: must be a number from 1 to 255" << none;
    QTest::newRow("mode 9 written when asked with --allow-unlisted")
        << QStringList() << none << QJsonObject{{"mode", 9}} << QByteArray()
        << QStringList{"--allow-unlisted"} << 0 << "Verified" << QJsonObject{{"mode", 9}};
    // Mode 9 is accepted here without --allow-unlisted, unlike in the first row, because the
    // Converter already holds it and the file does not change it. Only slaveId differs.
    QTest::newRow("a Converter's own mode 9 is restored as it was")
        << QStringList() << QJsonObject{{"mode", 9}} << QJsonObject{{"slaveId", 7}} << QByteArray()
        << QStringList() << 0 << "Verified" << QJsonObject{{"mode", 9}, {"slaveId", 7}};
    // The file leaves baudRate as the Converter holds it, yet it is refused: the allowed rates
    // depend on the mode in the file, and 115200 is not among those for PROFIBUS.
    QTest::newRow("switched to PROFIBUS, the Modbus baud rate kept")
        << QStringList() << QJsonObject{{"mode", "Modbus RTU"}, {"baudRate", 115200}}
        << QJsonObject{{"mode", "PROFIBUS"}} << QByteArray() << QStringList() << 2
        << "baudRate: must be one of 9600, 19200, 45450, 93750, 187500 in PROFIBUS mode" << none;
    // A QJsonObject holds a key only once, so the duplicate goes in as raw text ahead of the
    // others: the file gives slaveId as 2 and then as 7.
    QTest::newRow("a key given twice")
        << QStringList() << none << QJsonObject{{"slaveId", 7}} << QByteArray("\"slaveId\": 2,")
        << QStringList() << 2 << "slaveId: is given more than once" << none;
    QTest::newRow("a backup's facts are left aside")
        << QStringList() << none
        << QJsonObject{{"backup", QJsonObject{{"address", "127.0.100.1"}}}, {"slaveId", 7}}
        << QByteArray() << QStringList() << 0 << "Verified" << QJsonObject{{"slaveId", 7}};
    QTest::newRow("backup facts that are no object")
        << QStringList() << none << QJsonObject{{"backup", "yesterday"}, {"slaveId", 7}}
        << QByteArray() << QStringList() << 2 << "backup: must be an object" << none;
    // The counterpart of the two rows above: "backup" is the one extra member let through, and
    // even an empty object under another name is refused.
    QTest::newRow("any other member beyond the fields")
        << QStringList() << none << QJsonObject{{"notes", QJsonObject()}, {"slaveId", 7}}
        << QByteArray() << QStringList() << 2 << "notes: is not a field of the configuration"
        << none;
    QTest::newRow("no field changes: nothing written, no restart")
        << QStringList() << none << none << QByteArray() << QStringList() << 0
        << "No field changes." << none;
    // The factory slave ID is named in committed to prove that a write took place: without
    // --force, as in the row above, there would be no stored state to find it in.
    QTest::newRow("no field changes written with --force")
        << QStringList() << none << none << QByteArray() << QStringList{"--force"} << 0
        << "Verified" << QJsonObject{{"slaveId", 1}};
    // The document read from a 1.3 Converter is given a member that this software does not carry.
    // That member is reported and left out, and the rest of the file is still written.
    QTest::newRow("a 2.x file onto a 1.3 Converter")
        << v13 << none << QJsonObject{{"sshEnable", true}, {"slaveId", 7}} << QByteArray()
        << QStringList() << 0 << "Software 1.3 does not carry sshEnable"
        << QJsonObject{{"slaveId", 7}};
    QTest::newRow("LAN1 at its subnet's broadcast address: warned, written")
        << QStringList() << none << QJsonObject{{"lan1Ip", "192.168.1.255"}} << QByteArray()
        << QStringList() << 0
        << "lan1Ip: 192.168.1.255 is the broadcast address of the LAN1 subnet 192.168.1.0/24"
        << QJsonObject{{"lan1Ip", "192.168.1.255"}};
    QTest::newRow("LAN1 gateway is the Converter itself: warned, written")
        << QStringList() << none << QJsonObject{{"lan1Gateway", "192.168.1.100"}} << QByteArray()
        << QStringList() << 0 << "lan1Gateway: is the Converter's own LAN1 address"
        << QJsonObject{{"lan1Gateway", "192.168.1.100"}};
    // A backup of a Converter read at its LAN1 address, written to another
    // as it is: a broken unit replaced, or two Converters on one address.
    QTest::newRow("another Converter's backup, its LAN1 address kept: warned, written")
        << QStringList() << none
        << QJsonObject{{"backup", QJsonObject{{"address", "192.168.1.100"}}}, {"slaveId", 7}}
        << QByteArray() << QStringList{"--json"} << 0
        << "lan1Ip: 192.168.1.100 is the LAN1 address of the Converter this backup was read "
           "from; written to "
               + Target + ", both Converters would hold it"
        << QJsonObject{{"lan1Ip", "192.168.1.100"}, {"slaveId", 7}};
    QTest::newRow("software 3.0, which quorvelctl does not know: the layout said, written")
        << QStringList{"--software-version", "3.0"} << none << QJsonObject{{"slaveId", 7}}
        << QByteArray() << QStringList{"--json"} << 0
        << "software 3.0 is not a version quorvelctl knows; the layout of 1.2 and 2.0 is "
           "assumed (no station name, no SSH flag)"
        << QJsonObject{{"slaveId", 7}};
    QTest::newRow("LAN1 netmask /32: warned, written")
        << QStringList() << none
        << QJsonObject{{"lan1Netmask", "255.255.255.255"}, {"lan1Gateway", "0.0.0.0"}}
        << QByteArray() << QStringList() << 0 << "lan1Netmask: a /32 netmask"
        << QJsonObject{{"lan1Netmask", "255.255.255.255"}};
}

void TestCtlSettings::configurationFile()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QJsonObject, held);
    QFETCH(QJsonObject, edits);
    QFETCH(QByteArray, firstMember);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QJsonObject, committed);

    if (!held.isEmpty())
        fixture->writeFile(CtlFixture::stateName(Target), QJsonDocument(held).toJson());
    fixture->startSim(Target, QStringList{"--modbus-port", "0"} + simArgs);
    // Read after the simulator has started and before set runs, so the comparison at the end sees
    // only what set brought about.
    const QByteArray before = fixture->readFile(CtlFixture::stateName(Target));
    QJsonObject document = get(Target);
    for (auto it = edits.begin(); it != edits.end(); ++it)
        document.insert(it.key(), it.value());
    QByteArray text = QJsonDocument(document).toJson();
    // Position 1 is just behind the opening brace. An empty firstMember leaves the text unchanged;
    // otherwise it must bring its own trailing comma.
    text.insert(1, firstMember);
    fixture->writeFile(QStringLiteral("config.json"), text);

    const CtlResult result = runCtl(QStringList{"set", Target, fixture->path("config.json"),
                                                "--read-back-at", Target, "--wait", "5"}
                                    + options);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
    // Refusals and warnings go to the error stream, results such as "Verified" to the output, so
    // both are searched together.
    QVERIFY2((result.out + result.err).contains(message), qPrintable(result.out + result.err));
    if (options.contains("--json")) {
        // Said on the error stream and, as data, among the report's warnings.
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        const QJsonObject report = jsonObject(result.out.toUtf8());
        QCOMPARE(report.value("exitCode").toInt(), exitCode);
        QStringList warnings;
        // Rebuilds the "field: warning" form of the error stream so that one expected message fits
        // both. A warning that belongs to no field gets an empty name in front, which a search for
        // a part of the text tolerates.
        for (const QJsonValue &warning : report.value("warnings").toArray())
            warnings << warning["field"].toString() + ": " + warning["warning"].toString();
        QVERIFY2(warnings.join('\n').contains(message), qPrintable(result.out));
    }
    const QByteArray after = fixture->readFile(CtlFixture::stateName(Target));
    if (committed.isEmpty())
        QCOMPARE(after, before);
    const QJsonObject stored = jsonObject(after);
    for (auto it = committed.begin(); it != committed.end(); ++it)
        QCOMPARE(stored.value(it.key()), it.value());
}

// A row with a report expects exactly that object from --json. A row without one expects the
// document itself and must end simArgs with the software version, because the test compares the
// last argument with softwareVersion.
void TestCtlSettings::getOutcome_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");       // on the error stream
    QTest::addColumn<QJsonObject>("report"); // what --json prints; empty: the document

    const QString nobody = OwnedLoopback::host(9);
    // The 300 ms in the text are the --timeout that the test passes, so the two have to change
    // together.
    const QString silence = "no Converter answered at " + nobody + " within 300 ms";
    QTest::newRow("no answer: the reason as data")
        << nobody << QStringList() << 1 << "quorvelctl get: " + silence
        << QJsonObject{{"exitCode", 1}, {"errors", QJsonArray{silence}}};
    QTest::newRow("software 0.1, which quorvelctl does not know: the layout said")
        << Target << QStringList{"--software-version", "0.1"} << 0
        << "quorvelctl get: warning: " + Target
               + ": software 0.1 is not a version quorvelctl knows; the layout of 1.2 and 2.0 is "
                 "assumed (no station name, no SSH flag)"
        << QJsonObject();
}

void TestCtlSettings::getOutcome()
{
    QFETCH(QString, address);
    QFETCH(QStringList, simArgs);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QJsonObject, report);

    // Started for the row without an answer too, where get asks another address: a Converter
    // elsewhere must not be taken for the one asked.
    fixture->startSim(Target, QStringList{"--modbus-port", "0"} + simArgs);
    const CtlResult text = runCtl({"get", address, "--timeout", "300", "--retries", "0"});
    const CtlResult json = runCtl({"get", address, "--timeout", "300", "--retries", "0", "--json"});
    for (const CtlResult &result : {text, json}) {
        QCOMPARE(result.exitCode, exitCode);
        // The line end belongs to the check: the message must stop there, with no note about
        // retries after it, as --retries 0 allows none.
        QVERIFY2(result.err.contains(said + "\n"), qPrintable(result.err));
    }
    const QJsonObject printed = jsonObject(json.out.toUtf8());
    // With no report expected, --json must print the same document as the plain call, although a
    // warning was given.
    QCOMPARE(printed, report.isEmpty() ? jsonObject(text.out.toUtf8()) : report);
    // The document stays what set reads: the warning is no field of it.
    if (report.isEmpty())
        QCOMPARE(printed.value("softwareVersion").toString(), simArgs.last());
}

// The codes tell how far a write got: 1 when it ended before anything was committed, 2 when the
// arguments were refused, 5 when Finish was sent but not properly acknowledged, 6 when it was
// committed but could not be read back. The committed column is what the simulator really stored,
// which for code 5 the tool cannot know.
void TestCtlSettings::exitCode_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QString>("reported"); // in --json's errors; empty: no report at all

    const QString nobody = OwnedLoopback::host(9);
    const QString silence = " within 300 ms";
    // "retry 2 of 2" shows the default of two retries after the first try. The error in the JSON
    // report is matched without that note.
    QTest::newRow("no Converter answers, asked three times: nothing written")
        << nobody << QStringList() << QStringList() << 1
        << "no Converter answered at " + nobody + silence + "; retry 2 of 2" << false
        << "no Converter answered at " + nobody + silence;
    QTest::newRow("NewSettingsAck lost: nothing committed")
        << Target << QStringList{"--drop", "NewSettings"} << QStringList() << 1
        << "no NewSettingsAck" << false << "no NewSettingsAck from " + Target + silence;
    // Differs from the row above in the step whose answer is lost. Here the simulator has already
    // committed, so the tool must not claim that nothing was written.
    QTest::newRow("FinishAck lost: stored all the same")
        << Target << QStringList{"--drop", "Finish"} << QStringList() << 5
        << "may or may not be stored" << true
        << "Finish was sent but no FinishAck came from " + Target + silence;
    // The Converter has had Finish: it may have committed (the simulator has).
    QTest::newRow("FinishAck without the tag: may be stored")
        << Target << QStringList{"--wrong-tag"} << QStringList() << 5
        << "Finish was sent but " + Target
               + " answered it without the finish tag; the configuration may or may not be stored"
        << true << "answered it without the finish tag";
    QTest::newRow("committed, but nobody answers the read-back")
        << Target << QStringList() << QStringList{"--read-back-at", nobody} << 6
        << "committed, but no Converter answered at " + nobody << true
        << "committed, but no Converter answered at " + nobody;
    QTest::newRow("--wait inf") << Target << QStringList() << QStringList{"--wait", "inf"} << 2
                                << "--wait needs a number from 0 to 3600, not \"inf\"" << false
                                << QString();
    // NaN compares false with both ends of a range, so a test that only rejects values below 0 or
    // above 3600 would let it through.
    QTest::newRow("--wait nan") << Target << QStringList() << QStringList{"--wait", "nan"} << 2
                                << "--wait needs" << false << QString();
    // 365 days of 86400 seconds make 31536000, a proper number that is simply beyond the limit of
    // 3600.
    QTest::newRow("--wait of a year")
        << Target << QStringList() << QStringList{"--wait", "31536000"} << 2 << "--wait needs"
        << false << QString();
}

void TestCtlSettings::exitCode()
{
    QFETCH(QString, address);
    QFETCH(QStringList, faults);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, committed);
    QFETCH(QString, reported);

    fixture->startSim(Target, QStringList{"--modbus-port", "0"} + faults);
    QJsonObject document = get(Target);
    document.insert("slaveId", 9);
    // The row's options come last. In the --wait rows the option is thus given twice, and the
    // complaint must be about the row's value, not the 1 given here.
    const CtlResult result = runCtl(QStringList{"set", address, writeDocument(document),
                                                "--timeout", "300", "--wait", "1", "--json"}
                                    + options);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    if (!reported.isEmpty()) {
        const QJsonObject report = jsonObject(result.out.toUtf8());
        QCOMPARE(report.value("exitCode").toInt(), exitCode);
        // Only code 6 reports the write as done. In the rows with code 5 it is false although the
        // simulator has stored the configuration: it means not confirmed, not absent.
        QCOMPARE(report.value("written").toBool(), exitCode == 6);
        QCOMPARE(report.value("verified").toBool(), false);
        const QJsonObject error = report.value("errors").toArray().first().toObject();
        // These errors concern the exchange with the Converter, not a member of the file, so they
        // name no field.
        QVERIFY(error.value("field").isNull());
        QVERIFY2(error.value("rule").toString().contains(reported), qPrintable(result.out));
    }
    const QJsonObject stored = jsonObject(fixture->readFile(CtlFixture::stateName(Target)));
    // Both sides are yes or no, so the same line covers rows that must store 9 and rows that must
    // not.
    QCOMPARE(stored.value("slaveId") == QJsonValue(9), committed);
}

void TestCtlSettings::readBackDiffers()
{
    // The Converter answering at the read-back address holds another
    // configuration than the one written: what a Converter that stored
    // something else would report.
    fixture->writeFile(CtlFixture::stateName(Source),
                       QJsonDocument(QJsonObject{{"slaveId", 42}}).toJson());
    // Three slave IDs are in play: Source holds 42, Target starts at 1, and 9 is written to
    // Target. Reading back at Source then finds 42 where 9 was sent.
    fixture->startSim(Source, {"--modbus-port", "0"});
    fixture->startSim(Target, {"--modbus-port", "0"});
    QJsonObject document = get(Target);
    document.insert("slaveId", 9);
    const CtlResult result =
        runCtl({"set", Target, writeDocument(document), "--read-back-at", Source, "--wait", "2"});
    QCOMPARE(result.exitCode, 4);
    QVERIFY2(result.err.contains("the read-back differs"), qPrintable(result.err));
    QVERIFY2(result.err.contains("slaveId: 9 -> 42"), qPrintable(result.err));

    // The Converter holds slave ID 9 now: only --force writes it again.
    const CtlResult json = runCtl({"set", Target, writeDocument(document), "--read-back-at", Source,
                                   "--wait", "2", "--json", "--force"});
    QCOMPARE(json.exitCode, 4);
    const QJsonObject report = jsonObject(json.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), 4);
    QVERIFY(report.value("written").toBool());
    QVERIFY(!report.value("verified").toBool());
    // The direction is from what was written to what was read back. The list must hold this one
    // entry, as all other fields are at factory values on both Converters.
    QCOMPARE(report.value("differences").toArray(),
             (QJsonArray{QJsonObject{{"field", "slaveId"}, {"from", 9}, {"to", 42}}}));
}

void TestCtlSettings::jsonReportIsData()
{
    fixture->startSim(Target, {"--modbus-port", "0"});
    QJsonObject document = get(Target);
    document.insert("slaveId", 9);
    const CtlResult dryRun =
        runCtl({"set", Target, writeDocument(document), "--dry-run", "--json"});
    QCOMPARE(dryRun.exitCode, 0);
    const QJsonObject planned = jsonObject(dryRun.out.toUtf8());
    // The values must be JSON numbers, not text as in the printed "slaveId: 1 -> 9".
    QCOMPARE(planned.value("changes").toArray(),
             (QJsonArray{QJsonObject{{"field", "slaveId"}, {"from", 1}, {"to", 9}}}));
    QCOMPARE(planned.value("errors").toArray(), QJsonArray());
    // Compared as a QJsonValue so that a missing member fails: toBool() would turn it into false
    // as well.
    QCOMPARE(planned.value("written"), QJsonValue(false));

    document.insert("slaveId", 0);
    const CtlResult refused = runCtl({"set", Target, writeDocument(document), "--json"});
    QCOMPARE(refused.exitCode, 2);
    const QJsonObject report = jsonObject(refused.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), 2);
    // The whole array is compared, so the one broken rule must be reported once, with its field
    // and its wording apart.
    QCOMPARE(report.value("errors").toArray(),
             (QJsonArray{
                 QJsonObject{{"field", "slaveId"}, {"rule", "must be a number from 1 to 255"}}}));
}

void TestCtlSettings::dashIsStandardInputAndOutput()
{
    fixture->startSim(Target, {"--modbus-port", "0"});
    // Running in the fixture's directory gives a "-" taken for a file name a known place to
    // appear, which the check after get looks at.
    const QString here = fixture->path(QString());
    const CtlResult got = runCtl({"get", Target, "-o", "-"}, 30000, {}, here);
    QCOMPARE(got.exitCode, 0);
    QVERIFY(!QFile::exists(fixture->path("-")));
    // The output is parsed as it came, so anything printed beside the document would spoil it.
    QJsonObject document = jsonObject(got.out.toUtf8());
    QCOMPARE(document.value("slaveId").toInt(), 1);

    document.insert("slaveId", 12);
    // The edited document is handed over on standard input. Finding 12 in the state file shows
    // that set took it from there, since this test writes no configuration file.
    const CtlResult set =
        runCtl({"set", Target, "-", "--wait", "5"}, 30000, QJsonDocument(document).toJson(), here);
    QVERIFY2(set.exitCode == 0, qPrintable(set.err));
    const QJsonObject stored = jsonObject(fixture->readFile(CtlFixture::stateName(Target)));
    QCOMPARE(stored.value("slaveId").toInt(), 12);
}

// Provides a main() that runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCtlSettings)
#include "tst_ctlsettings.moc"
