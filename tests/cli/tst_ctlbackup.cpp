// quorvelctl backup against several simulated Converters at once: one file
// per Converter that answered, holding what get reads of it, restorable with
// set; station names that must not pick the path; files already there; the
// addresses of a range where nobody answers, and those a range leaves out.
#include "ctlrun.h"
#include "ctlsuite.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A /30 whose two hosts answer, and a Converter beyond it that stays silent.
const QString Range = OwnedLoopback::range(8, 30);
// The /30 of Range spans 8 to 11, so its two hosts are 9 and 10. Line3 and Old are therefore asked
// through the range, while Silent and Spare at 12 and 13 lie beyond it and are reached only when a
// test names them.
const QString Line3 = OwnedLoopback::host(9);
const QString Old = OwnedLoopback::host(10);
const QString Silent = OwnedLoopback::host(12);
const QString Spare = OwnedLoopback::host(13);

const QStringList NoModbus{"--modbus-port", "0"};

// A simulator's stored settings as JSON text. The tests write it under
// CtlFixture::stateName(address) before they start the simulator for that address, so that it
// comes up with these values.
QByteArray stateWith(const QJsonObject &fields) { return QJsonDocument(fields).toJson(); }

} // namespace

class TestCtlBackup : public CtlSuite
{
    Q_OBJECT

private slots:

    void oneFilePerAnsweringConverter();
    void backupIsRestoredBySet();
    void rangeAddressesWithNobodyAreAbsent_data();
    void rangeAddressesWithNobodyAreAbsent();
    void stationNameNeverChoosesThePath_data();
    void stationNameNeverChoosesThePath();
    void fileAlreadyThere_data();
    void fileAlreadyThere();
    void unknownVersionIsSaid();

private:
    // Reads a Converter's configuration live, so its simulator must still be running. A failure
    // ends the whole program through qFatal, because QVERIFY leaves a function with a bare return,
    // which does not compile where a value is due.
    QJsonObject get(const QString &address)
    {
        const CtlResult result = runCtl({"get", address});
        if (result.exitCode != 0)
            qFatal("get failed: %s", qPrintable(result.err));
        return jsonObject(result.out.toUtf8());
    }
    // The folder sits one level down, in plant, so that a test can list plant itself and see
    // whether a file landed beside the backups.
    QString folder() const { return fixture->path(QStringLiteral("plant/backups")); }
    // Hidden entries are listed too, so a leftover temporary file under a dot name would show.
    // QDir sorts by name as text, not by address: the file of Old (10) comes before that of Line3
    // (9), and expected lists must be written in that order.
    QStringList backedUp() const
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QJsonObject backupFile(const QString &name) const
    {
        return jsonObject(fixture->readFile(QStringLiteral("plant/backups/") + name));
    }
    // The short timeout and the absence of retries keep silent addresses cheap. The caller's
    // arguments come last, so an option given again there replaces the default, as --retries 1
    // does in oneFilePerAnsweringConverter().
    CtlResult backup(const QStringList &arguments)
    {
        return runCtl(QStringList{"backup", "-o", folder(), "--timeout", "300", "--retries", "0"}
                      + arguments);
    }
};

void TestCtlBackup::oneFilePerAnsweringConverter()
{
    fixture->writeFile(CtlFixture::stateName(Line3),
                       stateWith({{"stationName", "line3-plc"}, {"slaveId", 42}}));
    // An empty station name adds nothing to the file name: this Converter's backup is expected
    // under its address alone.
    fixture->writeFile(CtlFixture::stateName(Old),
                       stateWith({{"stationName", ""}, {"slaveId", 7}}));
    fixture->startSim(Line3, NoModbus);
    fixture->startSim(Old, NoModbus + QStringList{"--software-version", "1.3"});
    // This simulator runs but drops the settings request, so backup has to wait out its timeout
    // and report the address as silent.
    fixture->startSim(Silent, NoModbus + QStringList{"--drop", "SettingsRequest"});

    // One second of slack, because a time cut to whole seconds can lie before the true start: a
    // run begun at 12:00:00.7 may write 12:00:00.
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
    // Silent is named on its own and not through a range, so its silence is a failure: the run
    // ends with 1 although both hosts of the range are saved.
    const CtlResult result = backup({Range, Silent, "--json", "--retries", "1"});
    QVERIFY2(result.exitCode == 1, qPrintable(result.err));
    // Retries and steps are said on the error stream, one line per step.
    for (const QString &line :
         {Silent + ": no Converter answered at " + Silent + " within 300 ms; retry 1 of 1",
          Line3 + ": saved " + QDir(folder()).filePath(Line3 + "_line3-plc.json")})
        QVERIFY2(result.err.contains(line), qPrintable(result.err));
    const QString line3File = Line3 + "_line3-plc.json";
    const QString oldFile = Old + ".json";
    QCOMPARE(backedUp(), (QStringList{oldFile, line3File}));

    // Each file is get's document plus the backup's facts.
    for (const auto &[address, name, software] :
         {std::tuple{Line3, line3File, "2.3"}, std::tuple{Old, oldFile, "1.3"}}) {
        // Taking the backup object out leaves the bare configuration, which must equal a fresh get
        // in every field. A field that one command writes and the other does not fails here.
        QJsonObject document = backupFile(name);
        const QJsonObject facts = document.take("backup").toObject();
        QCOMPARE(document, get(address));
        QCOMPARE(facts.value("address").toString(), address);
        QCOMPARE(facts.value("quorvelctlVersion").toString(), QStringLiteral(QUORVEL_VERSION));
        QCOMPARE(facts.value("versions").toObject().value("software").toString(),
                 QString::fromLatin1(software));
        // A time written without a zone would be parsed as local time, so the check of the time
        // spec shows that the file states UTC itself.
        const QDateTime taken = QDateTime::fromString(facts.value("time").toString(), Qt::ISODate);
        QCOMPARE(taken.timeSpec(), Qt::UTC);
        QVERIFY(taken >= started && taken <= QDateTime::currentDateTimeUtc());
    }
    QCOMPARE(backupFile(line3File).value("slaveId").toInt(), 42);
    QCOMPARE(backupFile(oldFile).value("slaveId").toInt(), 7);

    // The report repeats the exit code of the process, so a reader of the JSON alone learns that
    // one address failed.
    const QJsonObject report = jsonObject(result.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), 1);
    const QJsonArray converters = report.value("converters").toArray();
    // Two entries come from the range and one from Silent. The network and broadcast addresses of
    // the range are not counted among the Converters.
    QCOMPARE(converters.size(), 3);
    const QJsonObject line3 = converters.at(0).toObject();
    QCOMPARE(line3.value("address").toString(), Line3);
    QCOMPARE(line3.value("outcome").toString(), QStringLiteral("backed up"));
    QCOMPARE(line3.value("exitCode").toInt(), 0);
    QCOMPARE(line3.value("file").toString(), QDir(folder()).filePath(line3File));
    QCOMPARE(line3.value("before").toObject().value("factoryResetTool").toString(),
             QStringLiteral("1.0"));
    // QJsonValue tells null from absent: a key that is not there gives Undefined, for which
    // isNull() is false. The null checks in this test thus also prove that the key is written.
    QVERIFY(line3.value("after").isNull());
    // Software 1.3 has no factory-reset tool version to report, so the field is null here where
    // Line3 with 2.3 shows 1.0.
    QVERIFY(
        converters.at(1).toObject().value("before").toObject().value("factoryResetTool").isNull());
    const QJsonObject silent = converters.at(2).toObject();
    QCOMPARE(silent.value("address").toString(), Silent);
    QCOMPARE(silent.value("outcome").toString(), QStringLiteral("no answer"));
    QCOMPARE(silent.value("exitCode").toInt(), 1);
    QVERIFY(silent.value("file").isNull());
    QVERIFY(silent.value("before").isNull());
    QVERIFY2(silent.value("message").toString().contains("no Converter answered at " + Silent),
             qPrintable(silent.value("message").toString()));
}

// Takes one backup and sets it twice: onto the Converter it came from, where nothing may change,
// and onto another one, which must end up equal. Both runs also show that set accepts a file that
// carries the extra backup object.
void TestCtlBackup::backupIsRestoredBySet()
{
    fixture->writeFile(CtlFixture::stateName(Line3),
                       stateWith({{"stationName", "line3-plc"}, {"slaveId", 42}}));
    fixture->startSim(Line3, NoModbus);
    fixture->startSim(Spare, NoModbus);
    QCOMPARE(backup({Line3}).exitCode, 0);
    const QString file = QDir(folder()).filePath(Line3 + "_line3-plc.json");

    // Onto its own Converter: nothing to write, nothing restarted.
    const QByteArray state = fixture->readFile(CtlFixture::stateName(Line3));
    const CtlResult same = runCtl({"set", Line3, file, "--wait", "5"});
    QVERIFY2(same.exitCode == 0, qPrintable(same.err));
    QVERIFY2(same.out.contains("No field changes."), qPrintable(same.out));
    // Comparing the stored state byte for byte shows that nothing was written, which the printed
    // message alone would not prove.
    QCOMPARE(fixture->readFile(CtlFixture::stateName(Line3)), state);

    // Onto a spare one: it then holds the same configuration.
    const CtlResult spare = runCtl({"set", Spare, file, "--read-back-at", Spare, "--wait", "5"});
    QVERIFY2(spare.exitCode == 0, qPrintable(spare.out + spare.err));
    // Compares what both Converters answer over the network; the lines after it look into the
    // spare's state file, so the values are known to be stored and not just served.
    QCOMPARE(get(Spare), get(Line3));
    const QJsonObject stored = jsonObject(fixture->readFile(CtlFixture::stateName(Spare)));
    QCOMPARE(stored.value("stationName").toString(), QStringLiteral("line3-plc"));
    QCOMPARE(stored.value("slaveId").toInt(), 42);
}

void TestCtlBackup::stationNameNeverChoosesThePath_data()
{
    QTest::addColumn<QString>("stationName");
    // A suffix of .json alone means that the station name was judged unfit and the file is named
    // by the address only.
    QTest::addColumn<QString>("suffix"); // after the address

    QTest::newRow("a valid name") << "line-3.plc"
                                  << "_line-3.plc.json";
    QTest::newRow("up the tree") << "../x"
                                 << ".json";
    QTest::newRow("into a folder") << "a/b"
                                   << ".json";
    QTest::newRow("a Windows separator") << "..\\x"
                                         << ".json";
    // Joined to the address this would be an ordinary file name, ending in _...json, yet the row
    // expects the name to be left out. The rule goes by the name itself and not by where the
    // joined path would lead.
    QTest::newRow("the parent alone") << ".."
                                      << ".json";
    QTest::newRow("the folder itself") << "."
                                       << ".json";
    // Upper case, like the space below, would do no harm in a file name; these rows pin that the
    // accepted names are narrower than what a file system takes.
    QTest::newRow("upper case") << "Line3"
                                << ".json";
    QTest::newRow("a space") << "line 3"
                             << ".json";
    // The single byte e9 is not valid UTF-8, which the implicit conversion from a C string
    // assumes, so the name is built from Latin-1 explicitly.
    QTest::newRow("Latin-1 beyond ASCII") << QString::fromLatin1("lin\xe9") << ".json";
    // With the underscore and .json the 250 letters make 256 characters even before the address,
    // more than the 255 bytes that common Linux file systems allow for one name.
    QTest::newRow("too long for a file name") << QString(250, QLatin1Char('a')) << ".json";
}

void TestCtlBackup::stationNameNeverChoosesThePath()
{
    QFETCH(QString, stationName);
    QFETCH(QString, suffix);

    fixture->writeFile(CtlFixture::stateName(Line3), stateWith({{"stationName", stationName}}));
    fixture->startSim(Line3, NoModbus);
    const CtlResult result = backup({Line3});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The listing must hold exactly this one entry, so an additional file or folder made from the
    // station name fails the row as well.
    QCOMPARE(backedUp(), QStringList{Line3 + suffix});
    // A name unfit for the path is still kept unchanged inside the document, so a restore loses
    // nothing by the shorter file name.
    QCOMPARE(backupFile(Line3 + suffix).value("stationName").toString(), stationName);
    // Nothing beside the folder either.
    QCOMPARE(QDir(fixture->path("plant"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"backups"});
}

void TestCtlBackup::fileAlreadyThere_data()
{
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("kept without --overwrite")
        << false << QStringList() << 3 << "_line3-plc.json exists; --overwrite replaces it"
        << false;
    QTest::newRow("replaced with --overwrite")
        << false << QStringList{"--overwrite"} << 0 << "1 of 1 Converter(s) done." << true;
    // A folder cannot be replaced by a file even with --overwrite, which counts as a failure to
    // write (3). The expected message stops after the colon because the system's own reason
    // follows there.
    QTest::newRow("a folder in its place, with --overwrite")
        << true << QStringList{"--overwrite"} << 3 << "_line3-plc.json: cannot write: " << false;
}

void TestCtlBackup::fileAlreadyThere()
{
    QFETCH(bool, folderInItsPlace);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, replaced);

    fixture->writeFile(CtlFixture::stateName(Line3), stateWith({{"stationName", "line3-plc"}}));
    fixture->startSim(Line3, NoModbus);
    const QString name = Line3 + "_line3-plc.json";
    const QString path = QDir(folder()).filePath(name);
    // Here the folder exists before the run; the other tests leave it to backup to create it.
    QVERIFY(QDir().mkpath(folder()));
    // Deliberately not a backup document, so that old and new content cannot be confused: the kept
    // row compares these bytes, the replaced row looks for the backup object.
    const QByteArray earlier = "{ \"an\": \"earlier backup\" }\n";
    if (folderInItsPlace)
        QVERIFY(QDir().mkpath(path));
    else
        fixture->writeFile("plant/backups/" + name, earlier);

    const CtlResult result = backup(QStringList{Line3} + options);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
    QVERIFY2(result.out.contains(message), qPrintable(result.out));
    // Nothing half written is left behind.
    QCOMPARE(backedUp(), QStringList{name});
    if (folderInItsPlace)
        QVERIFY(QFileInfo(path).isDir());
    else if (replaced)
        QCOMPARE(backupFile(name).value("backup").toObject().value("address").toString(), Line3);
    else
        QCOMPARE(fixture->readFile("plant/backups/" + name), earlier);
}

void TestCtlBackup::rangeAddressesWithNobodyAreAbsent_data()
{
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<int>("exitCode");
    // Also compared with the folder listing, which is sorted as text. That works because 17, 22
    // and 23 have the same order as text and as numbers; a new row must keep to this.
    QTest::addColumn<QStringList>("saved");  // addresses, in the table's order
    QTest::addColumn<QStringList>("failed"); // named on their own, no answer
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("leftOut"); // "ADDRESS ROLE"
    QTest::addColumn<QString>("countLine");

    // Converters at the first and the last host of a /29, and at its
    // broadcast address, which the range leaves out and names.
    const auto h = [](int n) { return OwnedLoopback::host(n); };
    const QString range = OwnedLoopback::range(16, 29);
    // The /29 at 16 spans 16 to 23. Without its network (16) and broadcast (23) address six hosts
    // remain: 17 and 22 answer, 18 to 21 are the four absent ones. Absent hosts of a range do not
    // fail the run.
    QTest::newRow("the recipe: a range with Converters at a few addresses")
        << QStringList{range} << 0 << QStringList{h(17), h(22)} << QStringList()
        << QStringList{h(18), h(19), h(20), h(21)}
        << QStringList{h(16) + " network", h(23) + " broadcast"}
        << "2 of 2 Converter(s) done, 4 range address(es) absent.\n";
    // Naming 23 makes it a target like others: it is asked, saved and no longer listed as left
    // out, which brings the count to 3 of 3.
    QTest::newRow("the left-out broadcast address named on its own")
        << QStringList{range, h(23)} << 0 << QStringList{h(17), h(22), h(23)} << QStringList()
        << QStringList{h(18), h(19), h(20), h(21)} << QStringList{h(16) + " network"}
        << "3 of 3 Converter(s) done, 4 range address(es) absent.\n";
    // 19 lies inside the range but is also named, so it counts as failed and not as absent. That
    // leaves 18, 20 and 21 as absent and gives 2 of 3.
    QTest::newRow("an address named on its own that does not answer fails")
        << QStringList{h(19), range} << 1 << QStringList{h(17), h(22)} << QStringList{h(19)}
        << QStringList{h(18), h(20), h(21)} << QStringList{h(16) + " network", h(23) + " broadcast"}
        << "2 of 3 Converter(s) done, 3 range address(es) absent.\n";
    // The /30 at 24 has the hosts 25 and 26. No named address failed here, but a run that saved
    // nothing still ends with 1.
    QTest::newRow("a range where nobody answers")
        << QStringList{OwnedLoopback::range(24, 30)} << 1 << QStringList() << QStringList()
        << QStringList{h(25), h(26)} << QStringList{h(24) + " network", h(27) + " broadcast"}
        << "No Converter answered; 2 range address(es) absent.\n";
}

void TestCtlBackup::rangeAddressesWithNobodyAreAbsent()
{
    QFETCH(QStringList, targets);
    QFETCH(int, exitCode);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, failed);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, leftOut);
    QFETCH(QString, countLine);

    // The same three simulators run for each row. The one at 23 would answer if asked, so rows
    // that leave it out show that it was skipped and not merely silent.
    for (const int host : {17, 22, 23})
        fixture->startSim(OwnedLoopback::host(host), NoModbus);
    // The range is the one target with a slash. constFirst() needs a match, so a new row must
    // contain a range.
    const QString range = targets.filter("/").constFirst();

    const CtlResult table = backup(targets);
    QVERIFY2(table.exitCode == exitCode, qPrintable(table.out + table.err));
    QStringList files;
    // These simulators have no state file and report the default station name, converter, which is
    // a valid part of a file name.
    for (const QString &address : saved)
        files << address + "_converter.json";
    QCOMPARE(backedUp(), files);
    QVERIFY2(table.out.endsWith(countLine), qPrintable(table.out));
    // The line break before and the space after tie the match to the first column of a table row;
    // the address also occurs inside file paths.
    for (const QString &address : saved + failed)
        QVERIFY2(table.out.contains("\n" + address + " "), qPrintable(table.out));
    // A plain substring search is enough because no absent address in the rows is the beginning of
    // a printed one. An address ending in 2 would be found inside one ending in 22.
    for (const QString &address : absent)
        QVERIFY2(!table.out.contains(address), qPrintable(table.out));
    for (const QString &entry : leftOut) {
        const QString line = QStringLiteral("Left out %1, the %2 address of %3 (name it on its "
                                            "own to ask it).\n")
                                 .arg(entry.section(' ', 0, 0), entry.section(' ', 1), range);
        QVERIFY2(table.out.contains(line), qPrintable(table.out));
    }

    // The first run has already saved these files, so without --overwrite the second would refuse
    // to replace them and end with another exit code.
    const CtlResult json = backup(targets + QStringList{"--json", "--overwrite"});
    QCOMPARE(json.exitCode, exitCode);
    const QJsonObject report = jsonObject(json.out.toUtf8());
    QCOMPARE(report.value("exitCode").toInt(), exitCode);
    QStringList converters;
    for (const QJsonValue &converter : report.value("converters").toArray())
        converters << converter["address"].toString();
    // Both sides are sorted because present lists the failed addresses after the saved ones, while
    // 19 lies between 17 and 22. The absent and left-out lists below are compared unsorted, so
    // their ascending order is part of the check.
    std::sort(converters.begin(), converters.end());
    QStringList present = saved + failed;
    std::sort(present.begin(), present.end());
    QCOMPARE(converters, present);
    QStringList absentInJson;
    for (const QJsonValue &address : report.value("absent").toArray())
        absentInJson << address.toString();
    QCOMPARE(absentInJson, absent);
    QStringList leftOutInJson;
    // The reason is a phrase such as "broadcast address"; its first word is the role that the rows
    // use.
    for (const QJsonValue &entry : report.value("leftOut").toArray()) {
        QCOMPARE(entry["range"].toString(), range);
        leftOutInJson << entry["address"].toString() + " "
                             + entry["reason"].toString().section(' ', 0, 0);
    }
    QCOMPARE(leftOutInJson, leftOut);
}

// A version quorvelctl does not know is backed up in the layout it assumes,
// which the log and the report say.
void TestCtlBackup::unknownVersionIsSaid()
{
    fixture->startSim(Spare, NoModbus + QStringList{"--software-version", "0.1"});
    const CtlResult result = backup({Spare, "--json"});
    // An unknown version is a warning and no failure, so the exit code stays 0.
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QString layout = "software 0.1 is not a version quorvelctl knows; the layout of 1.2 "
                           "and 2.0 is assumed (no station name, no SSH flag)";
    QVERIFY2(result.err.contains(Spare + ": warning: " + layout + "\n"), qPrintable(result.err));
    const QJsonObject converter =
        jsonObject(result.out.toUtf8()).value("converters").toArray().first().toObject();
    // Comparing the whole array also proves that this is the sole warning, with the same wording
    // as on the error stream.
    QCOMPARE(converter.value("warnings").toArray(),
             (QJsonArray{QJsonObject{{"field", "softwareVersion"}, {"warning", layout}}}));
    // The assumed layout has no station name, so the file is named by the address alone. The
    // version in it is the one the Converter reported, not one of those whose layout was borrowed.
    QCOMPARE(backupFile(Spare + ".json").value("softwareVersion").toString(), "0.1");
}

// The guiless main gives the tests a QCoreApplication, hence an event loop for processes and
// timers, without needing a display.
QTEST_GUILESS_MAIN(TestCtlBackup)
#include "tst_ctlbackup.moc"
