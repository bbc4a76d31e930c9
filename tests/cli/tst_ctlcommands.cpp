// quorvelctl as a program against simulated Converters on loopback
// addresses, on the protocol's fixed ports: what it prints, writes and
// sends, and how it exits.
#include "ctlrun.h"
#include "ctlsuite.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUdpSocket>

#include <algorithm>
#include <memory>
#include <optional>

#include <csignal>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Fixed values that the simulators serve over Modbus, so a decoded value
// shows whether the word and byte order were right.
const QByteArray FixedRegisters =
    "{ \"registers\": [\n"
    "  { \"register\": { \"address\": 0, \"source\": \"Concentration\", \"value\": 12.5, \"type\": "
    "1 } },\n"
    "  { \"register\": { \"address\": 2, \"source\": \"Temperature\", \"value\": 31.25, \"type\": "
    "1 } },\n"
    "  { \"register\": { \"address\": 4, \"source\": \"Status\", \"value\": -7, \"type\": 0 } }\n"
    "] }\n";

// The simulators' addresses, and one where nothing listens.
const QString Converter = OwnedLoopback::host(2);
// The simulators at 2 and 3 lie within the /29 at 0 that the scan test asks; Nobody at 9 lies
// outside it.
const QString SecondConverter = OwnedLoopback::host(3);
const QString Nobody = OwnedLoopback::host(9);

// A line of the scan table that starts with `address`.
QRegularExpression scanLine(const QString &address, const QString &rest)
{
    // The leading line break pins the address to the start of a line, so the very first line of an
    // output cannot match. The address is escaped to make its dots literal, while `rest` is a
    // pattern and must escape its own.
    return QRegularExpression("\n" + QRegularExpression::escape(address) + rest);
}

// The last three columns are the sources of FixedRegisters in their order, so a change to the
// descriptors has to be made here, in the rows and in the source lines too.
const QByteArray LogHeader = "timestamp,response_ms,status,Concentration,Temperature,Status\r\n";
const QByteArray LastNightRows = "2026-12-14T22:00:00.000Z,0.512,ok,12.5,31.25,-7\r\n"
                                 "2026-12-14T22:00:01.000Z,0.498,ok,12.5,31.25,-7\r\n";
// A log written before logs named their Converter.
const QByteArray LastNight = LogHeader + LastNightRows;
// How a log of the tests' simulator begins now.
const QByteArray SimSource = "#quorvel register log,converter=" + Converter.toLatin1()
                             + ":502,unit=0,types=float float int\r\n";
// A log starts with the source line and then the column header. The types in the source line
// follow the descriptors: type 1 is written as float and type 0 as int, hence float float int.
const QByteArray NewLog = SimSource + LogHeader;
// Differs from SimSource in the address alone, so that a refusal to append can have no other
// cause.
const QByteArray OtherSource =
    "#quorvel register log,converter=127.0.0.9:502,unit=0,types=float float int\r\n";

// A terminal of the test's own, raw so that line ends pass unchanged: what
// the program writes to it is read back from its master side.
class Terminal
{
public:
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. O_NONBLOCK lets
    // written() stop when nothing is left to read instead of waiting for more.
    Terminal() : master(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios raw{};
        // The other side can be opened only after grantpt and unlockpt have succeeded, so both
        // come before the device name is handed out.
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0
            || ::tcgetattr(master, &raw) != 0)
            qFatal("no pseudo-terminal");
        ::cfmakeraw(&raw);
        ::tcsetattr(master, TCSANOW, &raw);
    }
    ~Terminal() { ::close(master); }

    // ptsname returns a buffer that a later call may overwrite, so the name is copied into a
    // QString at once.
    QString device() const { return QString::fromLocal8Bit(::ptsname(master)); }
    // Drains what has arrived so far, so a second call returns only newer text. Nothing reads the
    // master while the program runs, which means its output has to fit the terminal's own buffer;
    // the few lines of the test here do.
    QByteArray written() const
    {
        QByteArray text;
        char buffer[4096];
        // Ends on 0 as well as on an error: with O_NONBLOCK an empty terminal gives an error, and
        // so does, on Linux, one whose other side has been closed.
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        return text;
    }

private:
    int master;
};

// The longest line of a help text, which should fit an 80-column terminal.
qsizetype longestLine(const QString &text)
{
    qsizetype longest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return longest;
}
} // namespace

class TestCtlCommands : public CtlSuite
{
    Q_OBJECT

private slots:
    // Qt Test finds init by its name through the meta-object, so this slot runs in place of the
    // one in CtlSuite, which is not virtual. The inherited cleanup still runs after each row.
    void init();

    void badUsage_data();
    void badUsage();
    void helpOfEveryCommand();
    void portTakenIsSaidPlainly();
    void scanListsExactlyTheAnsweringConverters();
    void registersLogParsesBack();
    void registerLogFiles_data();
    void registerLogFiles();
    void registersKeepsAPictureOfTheLog();
    void registersAutoOrderFollowsStoredSetting_data();
    void registersAutoOrderFollowsStoredSetting();
    void registersWithoutConverter();
    void registersEndsCleanlyOnCtrlC();

private:
    // Makes every simulator of this suite serve FixedRegisters. The descriptor file must exist by
    // then, which init() sees to.
    SimProcess &startSim(const QString &address, const QStringList &extra = {})
    {
        return fixture->startSim(address,
                                 QStringList{"--registers", path("registers.json")} + extra);
    }
    QString path(const QString &name) const { return fixture->path(name); }
    void writeFile(const QString &name, const QByteArray &content)
    {
        fixture->writeFile(name, content);
    }
};

void TestCtlCommands::init()
{
    // The base creates the fixture that writeFile() goes through, so it has to come first.
    CtlSuite::init();
    writeFile(QStringLiteral("registers.json"), FixedRegisters);
}

// No row has a simulator running, so each complaint must come from the arguments or the descriptor
// file alone. The expected texts are mostly fragments, enough to tell one reason from another.
void TestCtlCommands::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no command") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"bakcup"} << "unknown command \"bakcup\"";
    QTest::newRow("help of an unknown command")
        << QStringList{"help", "bakcup"} << "unknown command \"bakcup\"";
    QTest::newRow("unknown option")
        << QStringList{"scan", "--fast", Converter} << "Unknown option 'fast'";
    QTest::newRow("timeout not a number")
        << QStringList{"scan", "--timeout", "soon", Converter} << "--timeout needs";
    // The value is numeric but exceeds the largest 32-bit signed integer, 2147483647. It must be
    // refused with its own reason and not wrap around to some short wait.
    QTest::newRow("timeout beyond any wait")
        << QStringList{"get", Converter, "--timeout", "99999999999"}
        << "--timeout needs a whole number from 1 to 2147483647, not \"99999999999\": it is "
           "too large";
    QTest::newRow("scan without target") << QStringList{"scan"} << "missing arguments";
    // A /16 holds 65536 addresses, while the widest range allowed, /22, holds 1024.
    QTest::newRow("scan range too wide") << QStringList{"scan", "127.0.0.0/16"} << "/22 to /32";
    // A slash with nothing behind it is an error and is not read as a single address.
    QTest::newRow("scan range with a slash and no prefix")
        << QStringList{"scan", "127.0.100.5/"} << "\"127.0.100.5/\": the range must be /22 to /32";
    // Read as a number, 029 would be the valid prefix 29; it is refused for having three digits.
    QTest::newRow("backup range with a prefix of three digits")
        << QStringList{"backup", "127.0.100.0/029", "-o", "/nonexistent/backups"} << "/22 to /32";
    QTest::newRow("backup to a folder and a history")
        << QStringList{"backup",         "127.0.100.1", "-o",
                       "/nonexistent/a", "--history",   "/nonexistent/b"}
        << "give one of -o DIR and --history DIR";
    // Each history option is checked against its partner: --overwrite concerns the plain files of
    // -o DIR and is refused together with --history.
    QTest::newRow("backup history over files")
        << QStringList{"backup", "127.0.100.1", "--history", "/nonexistent/b", "--overwrite"}
        << "--overwrite is for -o DIR";
    QTest::newRow("backup history author without email")
        << QStringList{"backup",         "127.0.100.1",      "--history",
                       "/nonexistent/b", "--history-author", "Night Shift"}
        << "is not NAME <EMAIL>";
    QTest::newRow("registers address with host name")
        << QStringList{"registers", "converter.local", "x.json"} << "not an IPv4 address";
    // EXAMPLES_DIR is a string literal joined to the next one by the compiler, so the build must
    // define it with its quotes.
    QTest::newRow("registers interval too short")
        << QStringList{"registers", Converter, EXAMPLES_DIR "/registers.json", "--every", "0.05"}
        << "at least 0.1";
    QTest::newRow("registers zero count")
        << QStringList{"registers", Converter, EXAMPLES_DIR "/registers.json", "--count", "0"}
        << "--count needs";
    QTest::newRow("registers unknown order")
        << QStringList{"registers", Converter, EXAMPLES_DIR "/registers.json", "--order", "abcd"}
        << "--order must be";
    // The file is looked at before the Converter is asked: with nobody listening, the run still
    // ends as bad usage and not as a failed connection.
    QTest::newRow("registers missing file")
        << QStringList{"registers", Converter, "/nonexistent/registers.json"}
        << "cannot read the descriptor file";
    QTest::newRow("registers picture without a log file")
        << QStringList{"registers", Converter, EXAMPLES_DIR "/registers.json", "--plot",
                       "night.png"}
        << "--plot draws the log: it needs --csv FILE";
    // Gives --csv as well, so that the check of the row above is passed and the ending of the
    // picture's name is what remains to complain about.
    QTest::newRow("registers picture neither PNG nor SVG")
        << QStringList{"registers", Converter,   EXAMPLES_DIR "/registers.json",
                       "--csv",     "night.csv", "--plot",
                       "night.jpg"}
        << "must end in .png or .svg";
    // A file that exists and can be read but describes no register, which must be told apart from
    // one that cannot be read.
    QTest::newRow("registers file without entries")
        << QStringList{"registers", Converter, EXAMPLES_DIR "/../CMakeLists.txt"}
        << "no register entry";
}

void TestCtlCommands::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const CtlResult result = runCtl(arguments);
    // 2 stands for a mistake in the call, distinct from the 1 that other tests here expect when no
    // Converter answers.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // The reason (and a hint), not the whole usage.
    QVERIFY2(result.err.count('\n') <= 2, qPrintable(result.err));
}

void TestCtlCommands::helpOfEveryCommand()
{
    const CtlResult program = runCtl({"--help"});
    QCOMPARE(program.exitCode, 0);
    QVERIFY2(longestLine(program.out) <= 80, qPrintable(program.out));
    // A command takes part in these checks only by being named in this list.
    for (const QString &command : QStringList{"scan", "get", "set", "update", "registers"}) {
        // The two spaces before the name and the one after it match an entry of the command list
        // and not the same word inside a sentence.
        QVERIFY2(program.out.contains(QStringLiteral("  %1 ").arg(command)), qPrintable(command));
        const CtlResult help = runCtl({command, "--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.startsWith(QStringLiteral("Usage: quorvelctl %1 ").arg(command)),
                 qPrintable(help.out));
        QVERIFY(help.out.contains(QStringLiteral("--timeout <MS>")));
        QVERIFY2(longestLine(help.out) <= 80, qPrintable(help.out));
        // Both ways to ask for help must print the same text, so the checks above hold for either
        // of them.
        QCOMPARE(runCtl({"help", command}).out, help.out);
    }
    QCOMPARE(runCtl({"help"}).out, program.out);
    for (const QString &option : QStringList{"--version", "-V"}) {
        const CtlResult version = runCtl({option});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out,
                 QStringLiteral("quorvelctl %1\n").arg(QStringLiteral(QUORVEL_VERSION)));
    }
}

void TestCtlCommands::portTakenIsSaidPlainly()
{
    // With a simulator there to answer, the occupied port is what makes both runs fail.
    startSim(Converter);
    QUdpSocket window;
    // Bound to the wildcard address, the socket holds the port for all local addresses, as another
    // program waiting for Converters would. It stays bound until the function returns, through
    // both runs.
    QVERIFY(window.bind(QHostAddress::Any, 50026));
    // registers is called without --order, so it has to ask the Converter for its stored order
    // first and needs the same UDP port as scan.
    for (const QStringList &arguments :
         {QStringList{"scan", Converter},
          QStringList{"registers", Converter, path("registers.json")}}) {
        const CtlResult result = runCtl(arguments);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("UDP port 50026 is already in use"), qPrintable(result.err));
    }
}

void TestCtlCommands::scanListsExactlyTheAnsweringConverters()
{
    startSim(Converter);
    // The older software version and the closed Modbus port give the second row different content,
    // so a row printed for the wrong Converter would not match.
    startSim(SecondConverter, {"--software-version", "1.3", "--modbus-port", "0"});

    // The /29 at 0 spans 0 to 7. Its first and last address are left out, and of the hosts 1 to 6
    // only 2 and 3 answer.
    const CtlResult table = runCtl({"scan", OwnedLoopback::range(0, 29)});
    QCOMPARE(table.exitCode, 0);
    // Columns are padded, so the pattern accepts a run of spaces between them and fixes the values
    // and their order.
    QVERIFY2(table.out.contains(scanLine(Converter, " +2\\.3 +1\\.0 +Modbus TCP ")),
             qPrintable(table.out));
    QVERIFY2(table.out.contains(scanLine(SecondConverter, " +1\\.3 +N/A ")), qPrintable(table.out));
    QVERIFY(table.out.contains("2 Converter(s) answered."));
    // The range's own network and broadcast addresses are named, not asked.
    for (const auto &[host, role] : {std::pair{0, "network"}, std::pair{7, "broadcast"}})
        QVERIFY2(table.out.contains(QStringLiteral("Left out %1, the %2 address of %3 (name it "
                                                   "on its own to ask it).\n")
                                        .arg(OwnedLoopback::host(host), QLatin1String(role),
                                             OwnedLoopback::range(0, 29))),
                 qPrintable(table.out));
    // Eight addresses paced, then one timeout of 1000 ms.
    QVERIFY2(table.elapsedMs < 2500, qPrintable(QString::number(table.elapsedMs)));

    const CtlResult json =
        runCtl({"scan", "--json", "--timeout", "300", OwnedLoopback::range(0, 29)});
    QCOMPARE(json.exitCode, 0);
    const QJsonArray converters = jsonObject(json.out.toUtf8()).value("converters").toArray();
    QCOMPARE(converters.size(), 2);
    // The entries are expected in ascending order of address, whichever reply arrived first.
    QCOMPARE(converters.at(0).toObject().value("address").toString(), Converter);
    QCOMPARE(converters.at(1).toObject().value("address").toString(), SecondConverter);
    QCOMPARE(converters.at(1).toObject().value("softwareVersion").toString(),
             QStringLiteral("1.3"));
    // Data, not text: software 1.3 reports no factory-reset version.
    QCOMPARE(converters.at(1).toObject().value("factoryResetVersion"), QJsonValue());
    const QJsonArray leftOut = jsonObject(json.out.toUtf8()).value("leftOut").toArray();
    QCOMPARE(leftOut.size(), 2);
    // The network address comes first, so index 1 is the broadcast address. Comparing the whole
    // object also fails on an additional key.
    QCOMPARE(leftOut.at(1).toObject(), QJsonObject({{"address", OwnedLoopback::host(7)},
                                                    {"range", OwnedLoopback::range(0, 29)},
                                                    {"reason", "broadcast address"}}));

    // --long: what a field-bus master must match, in the table and as data.
    const CtlResult wide = runCtl({"scan", "--long", "--timeout", "300", Converter});
    // The two addresses in the pattern are settings the Converter stores, not the loopback address
    // it was asked at. The line break at the end shows that the station name is the last column.
    QVERIFY2(wide.out.contains(
                 scanLine(Converter,
                          " +2\\.3 +1\\.0 +Modbus TCP +192\\.168\\.1\\.100 +192\\.168\\.2\\.100 "
                          "+1 +High Word First +High Byte First +converter\n")),
             qPrintable(wide.out));
    const CtlResult wideJson = runCtl({"scan", "--long", "--json", "--timeout", "300", Converter});
    const QJsonObject detail =
        jsonObject(wideJson.out.toUtf8()).value("converters").toArray().at(0).toObject();
    // QJsonValue compares type and value, so a slave id written as the text "1" would fail.
    QCOMPARE(detail.value("slaveId"), QJsonValue(1));
    QCOMPARE(detail.value("wordOrder"), QJsonValue("High Word First"));
    QCOMPARE(detail.value("byteOrder"), QJsonValue("High Byte First"));
    QCOMPARE(detail.value("stationName"), QJsonValue("converter"));

    // The /30 at 4 spans 4 to 7 with the hosts 5 and 6, where no simulator runs. No --retries is
    // given, so the default of two retries shows in the error stream.
    const CtlResult nobody = runCtl({"scan", "--timeout", "200", OwnedLoopback::range(4, 30)});
    QCOMPARE(nobody.exitCode, 1);
    QVERIFY(nobody.out.contains("0 Converter(s) answered."));
    // Asked three times before it says so.
    QVERIFY2(nobody.err.contains("retry 2 of 2\n"), qPrintable(nobody.err));
}

void TestCtlCommands::registersLogParsesBack()
{
    startSim(Converter);
    const QString log = path("night.csv");
    // Naming the order spares the run from asking for the stored setting. With --raw each value is
    // followed by a column with its undecoded words in hexadecimal.
    const CtlResult result =
        runCtl({"registers", Converter, path("registers.json"), "--order", "high-word-high-byte",
                "--every", "0.1", "--count", "3", "--raw", "--csv", log});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("3 read(s), 0 failed"), qPrintable(result.out));

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.endsWith("\r\n"));
    // Trimming first removes the last line end, which would otherwise leave an empty entry.
    // Splitting at the line feed leaves a carriage return on the inner lines, hence the further
    // trimming below.
    const QList<QByteArray> lines = content.trimmed().split('\n');
    // The source line, the header and three rows for --count 3.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0).trimmed(), SimSource.trimmed());
    QCOMPARE(lines.at(1).trimmed(),
             QByteArray("timestamp,response_ms,status,Concentration,Concentration raw,"
                        "Temperature,Temperature raw,Status,Status raw"));
    QDateTime previous;
    for (const QByteArray &line : lines.mid(2)) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // Time, response time and status, then a value and a raw column for each of the three
        // registers: 3 + 3 * 2 = 9.
        QCOMPARE(fields.size(), 9);
        const QDateTime time =
            QDateTime::fromString(QString::fromLatin1(fields.at(0)), Qt::ISODateWithMs);
        QVERIFY2(time.isValid() && time.timeSpec() == Qt::UTC && fields.at(0).endsWith('Z'),
                 fields.at(0).constData());
        // The first row has no predecessor. The reads are 100 ms apart by plan; 90 leaves room for
        // jitter but still fails if the interval is ignored.
        QVERIFY(!previous.isValid() || previous.msecsTo(time) >= 90);
        previous = time;
        QVERIFY(fields.at(1).toDouble() > 0);
        QCOMPARE(fields.at(2), QByteArray("ok"));
        // The raw words prove the decoding: 12.5 is 41480000 and 31.25 is 41fa0000 as IEEE 754
        // single precision, and -7 is fffffff9 in 32-bit two's complement.
        QCOMPARE(fields.mid(3),
                 (QList<QByteArray>{"12.5", "41480000", "31.25", "41fa0000", "-7", "fffffff9"}));
    }
}

void TestCtlCommands::registerLogFiles_data()
{
    // A null array means that no file is written, which the test tells from an empty one by
    // isNull(). QByteArray() is null, so the rows for a fresh log use it.
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("standardOutput"); // empty: --csv FILE, else --csv - to this
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // For a refused run this is the complete earlier log: with newRows 0 nothing may follow it.
    QTest::addColumn<QByteArray>("kept"); // how the log starts afterwards
    QTest::addColumn<int>("newRows");     // whole rows after that

    QTest::newRow("a restart without --append keeps last night's log")
        << LastNight << QStringList{} << "" << 2
        << "night.csv: the log exists already; --append adds to it, --overwrite replaces it"
        << LastNight << 0;
    // The cut row is the 24 characters of the timestamp and the 4 of ",0.5", which makes the 28
    // bytes in the message. LastNight also has no source line, and such a log is still accepted
    // for appending.
    QTest::newRow("--append after a crash goes on after the last whole row")
        << LastNight + "2026-12-14T22:00:02.000Z,0.5" << QStringList{"--append"} << "" << 0
        << "night.csv: the last row was cut short (28 bytes), dropped before appending" << LastNight
        << 2;
    // Without raw columns the fifth column is Temperature, after time, response time, status and
    // Concentration. With --raw the fifth is "Concentration raw", and rows of both kinds in one
    // file would not line up.
    QTest::newRow("--append with --raw to a log without raw columns")
        << LastNight << QStringList{"--append", "--raw"} << "" << 2
        << "night.csv: cannot append: column 5 is \"Temperature\" in the log, \"Concentration "
           "raw\" in this run"
        << LastNight << 0;
    QTest::newRow("--append to a log of other registers")
        << QByteArray("timestamp,response_ms,status,Level,Code\r\n") << QStringList{"--append"}
        << "" << 2
        << "cannot append: column 4 is \"Level\" in the log, \"Concentration\" in this run"
        << QByteArray("timestamp,response_ms,status,Level,Code\r\n") << 0;
    QTest::newRow("--append to a log of the same Converter")
        << NewLog + LastNightRows << QStringList{"--append"} << "" << 0 << ""
        << NewLog + LastNightRows << 2;
    QTest::newRow("--append to a log of another Converter")
        << OtherSource + LogHeader + LastNightRows << QStringList{"--append"} << "" << 2
        << "night.csv: cannot append: the log holds reads of 127.0.0.9:502, this run reads "
               + Converter + ":502"
        << OtherSource + LogHeader + LastNightRows << 0;
    // Address, port and columns agree, and only the unit differs. Rows of two devices behind one
    // address would otherwise mix unnoticed.
    QTest::newRow("--append to a log of another unit")
        << NewLog + LastNightRows << QStringList{"--append", "--unit", "7"} << "" << 2
        << "night.csv: cannot append: the log holds reads of unit 0, this run reads unit 7"
        << NewLog + LastNightRows << 0;
    // The same columns with other types: the header cannot show this difference, so it has to be
    // caught from the source line.
    const QByteArray IntegerSource = "#quorvel register log,converter=" + Converter.toLatin1()
                                     + ":502,unit=0,types=int int int\r\n";
    QTest::newRow("--append to a log of registers of other types")
        << IntegerSource + LogHeader + LastNightRows << QStringList{"--append"} << "" << 2
        << "night.csv: cannot append: the log's registers are of types \"int int int\", this "
           "run's of types \"float float int\""
        << IntegerSource + LogHeader + LastNightRows << 0;
    // A header without its line end means that no row was written yet, so nothing is lost by
    // starting the file again. The whole of NewLog is expected, with no rest of the cut text.
    QTest::newRow("--append to a header cut by a crash starts it again")
        << SimSource + "timestamp,respo" << QStringList{"--append"} << "" << 0 << "" << NewLog << 2;
    // The cut file had no source line, but the log that replaces it begins with one.
    QTest::newRow("--append to a header of an older log cut by a crash starts it again")
        << QByteArray("timestamp,respo") << QStringList{"--append"} << "" << 0 << "" << NewLog << 2;
    QTest::newRow("--append to a source line cut by a crash starts it again")
        << QByteArray("#quorvel regi") << QStringList{"--append"} << "" << 0 << "" << NewLog << 2;
    QTest::newRow("--append to a log not there yet starts it")
        << QByteArray() << QStringList{"--append"} << "" << 0 << "" << NewLog << 2;
    QTest::newRow("--overwrite replaces last night's log")
        << LastNight << QStringList{"--overwrite"} << "" << 0 << "" << NewLog << 2;
    QTest::newRow("--csv - into a pipe")
        << QByteArray() << QStringList{} << "pipe" << 0 << "" << NewLog << 2;
    // The Terminal is raw, so the same bytes are expected here as from the pipe and the file.
    QTest::newRow("--csv - on a terminal")
        << QByteArray() << QStringList{} << "terminal" << 0 << "" << NewLog << 2;
    QTest::newRow("--csv - into a file the shell opened")
        << QByteArray() << QStringList{} << "file" << 0 << "" << NewLog << 2;
    // Standard output is no existing file, so the options have nothing to act on. Not even a
    // header may be printed before the refusal.
    QTest::newRow("--csv - with --append")
        << QByteArray() << QStringList{"--append"} << "pipe" << 2
        << "--append and --overwrite say what to do with an existing --csv FILE" << QByteArray()
        << 0;
}

void TestCtlCommands::registerLogFiles()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, options);
    QFETCH(QString, standardOutput);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QByteArray, kept);
    QFETCH(int, newRows);

    startSim(Converter);
    if (!before.isNull())
        writeFile("night.csv", before);
    // Created for the terminal row alone. It must outlive the run, because its destructor closes
    // the master from which the log is read afterwards.
    std::optional<Terminal> terminal;
    QString outputFile;
    if (standardOutput == QLatin1String("terminal"))
        outputFile = terminal.emplace().device();
    else if (standardOutput == QLatin1String("file"))
        outputFile = path("night.csv");
    const CtlResult result =
        runCtl(QStringList{"registers", Converter, path("registers.json"), "--order",
                           "high-word-high-byte", "--count", "2", "--csv",
                           standardOutput.isEmpty() ? path("night.csv") : QStringLiteral("-")}
                   + options,
               30000, {}, {}, outputFile);
    QCOMPARE(result.exitCode, exitCode);
    // Rows that expect no particular message pass an empty text, which contains() accepts in
    // whatever was printed.
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // The log is collected where the row sent it: from the captured output, from the terminal's
    // master side, or from night.csv, which serves both for --csv FILE and for the redirected
    // output.
    const QByteArray log = standardOutput == QLatin1String("pipe") ? result.out.toUtf8()
                           : terminal                              ? terminal->written()
                                                                   : fixture->readFile("night.csv");
    QVERIFY2(log.startsWith(kept), log.constData());
    const QList<QByteArray> rows = log.mid(kept.size()).split('\n');
    // Splitting after the kept part gives one piece per row and an empty one behind the last line
    // end. Exactly newRows + 1 pieces, the last empty, thus means whole rows and nothing else, so
    // the summary cannot have gone to the same stream.
    QCOMPARE(rows.size(), newRows + 1);
    QCOMPARE(rows.constLast(), QByteArray());
    // The twelve characters after the T are a time with milliseconds, such as 22:00:00.000. The
    // carriage return stays on each piece because the split is at the line feed.
    static const QRegularExpression row(
        "^\\d{4}-\\d\\d-\\d\\dT[0-9:.]{12}Z,[0-9.]+,ok,12\\.5,31\\.25,-7\r$");
    for (const QByteArray &line : rows.first(newRows))
        QVERIFY2(row.match(QString::fromUtf8(line)).hasMatch(), line.constData());
}

void TestCtlCommands::registersKeepsAPictureOfTheLog()
{
    startSim(Converter);
    const QString log = path("night.csv");
    const QString picture = path("night.png");
    // Both the log and the picture come from one run; the 13 reads are counted again below when
    // the log is plotted on its own.
    const CtlResult logged =
        runCtl({"registers", Converter, path("registers.json"), "--order", "high-word-high-byte",
                "--every", "0.1", "--count", "13", "--csv", log, "--plot", picture});
    QVERIFY2(logged.exitCode == 0, qPrintable(logged.err));
    // A picture that is absent or cannot be decoded loads as a null image of size 0 x 0, so this
    // also checks that the file is a readable PNG.
    QCOMPARE(QImage(picture).size(), QSize(1600, 900));
    // Qt's own complaints (here: no XDG_RUNTIME_DIR) stay off the error stream.
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    // The program inherits the test's environment, so the variable is removed here for the one run
    // and put back directly after it. That happens before the checks, since a failing QVERIFY
    // returns at once and would leave the later tests without it.
    qunsetenv("XDG_RUNTIME_DIR");
    const CtlResult plotted = runCtl({"plot", log, "-o", path("again.svg"), "--latency"});
    if (!runtimeDir.isNull())
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
    QVERIFY2(plotted.exitCode == 0, qPrintable(plotted.err));
    QVERIFY2(plotted.out.contains("13 reads drawn"), qPrintable(plotted.out));
    QCOMPARE(plotted.err, QString());
}

// The four combinations of word and byte order. FixedRegisters stay the same, so each row must
// decode to the same values.
void TestCtlCommands::registersAutoOrderFollowsStoredSetting_data()
{
    QTest::addColumn<bool>("lowWordFirst");
    QTest::addColumn<bool>("lowByteFirst");

    QTest::newRow("high word, high byte") << false << false;
    QTest::newRow("high word, low byte") << false << true;
    QTest::newRow("low word, high byte") << true << false;
    QTest::newRow("low word, low byte") << true << true;
}

void TestCtlCommands::registersAutoOrderFollowsStoredSetting()
{
    QFETCH(bool, lowWordFirst);
    QFETCH(bool, lowByteFirst);

    writeFile(CtlFixture::stateName(Converter),
              QJsonDocument(
                  QJsonObject{{"wordOrder", lowWordFirst ? "Low Word First" : "High Word First"},
                              {"byteOrder", lowByteFirst ? "Low Byte First" : "High Byte First"}})
                  .toJson());
    // Started after the state file is written, so that it serves its registers in the order stored
    // there.
    startSim(Converter);
    // Without --order the program has to ask the Converter for its setting and decode by it.
    const CtlResult result = runCtl({"registers", Converter, path("registers.json"), "--json"});
    QCOMPARE(result.exitCode, 0);
    // With --json a read is one line of output, and the first line is the first read.
    const QJsonObject read = jsonObject(result.out.section('\n', 0, 0).toUtf8());
    QCOMPARE(read.value("status").toString(), QStringLiteral("ok"));
    const QJsonObject values = read.value("values").toObject();
    // A wrong order cannot pass by chance: 12.5 is 41480000, which with its words swapped is
    // 00004148, and -7, fffffff9, would become fff9ffff.
    QCOMPARE(values.value("Concentration"), QJsonValue(12.5));
    QCOMPARE(values.value("Status"), QJsonValue(-7));
}

void TestCtlCommands::registersWithoutConverter()
{
    // Nothing listens there: no Modbus, so no values whose order to ask for.
    const CtlResult automatic =
        runCtl({"registers", Nobody, path("registers.json"), "--timeout", "200"});
    QCOMPARE(automatic.exitCode, 1);
    QVERIFY2(automatic.out.contains("Z  no connection  \n"), qPrintable(automatic.out));

    // With the order named, nothing needs to be asked beforehand. The failed read is still logged,
    // so a gap in the connection stays visible in the file.
    const CtlResult named = runCtl({"registers", Nobody, path("registers.json"), "--order",
                                    "low-word-low-byte", "--csv", path("empty.csv")});
    QCOMPARE(named.exitCode, 1);
    QFile file(path("empty.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After the source line and the header.
    const QString row = QString::fromUtf8(file.readAll()).section(QLatin1Char('\n'), 2, 2);
    // Dropping the timestamp leaves an empty response time, the status and three empty values. The
    // row keeps its six columns, so a reader of the log need not treat it specially.
    QCOMPARE(row.section(QLatin1Char(','), 1), QStringLiteral(",no connection,,,\r"));
}

void TestCtlCommands::registersEndsCleanlyOnCtrlC()
{
    startSim(Converter);
    // Run directly, because runCtl() returns only once the program has ended and this test must
    // send a signal while it is at work.
    QProcess logger;
    // Without --count the logging goes on until it is interrupted.
    logger.start(QStringLiteral(QUORVELCTL),
                 {"registers", Converter, path("registers.json"), "--order", "high-word-high-byte",
                  "--every", "0.1", "--csv", path("interrupted.csv")});
    // Three line ends are the source line, the header and one row, so the signal comes after
    // logging has really begun and not during the start. qWaitFor keeps the event loop running
    // meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return fixture->readFile("interrupted.csv").count('\n') >= 3; },
                            5000));
    ::kill(pid_t(logger.processId()), SIGINT);
    QVERIFY(logger.waitForFinished(5000));
    // A program ended by the signal itself would be reported as CrashExit, so this shows that it
    // caught SIGINT and left by its own exit.
    QCOMPARE(logger.exitStatus(), QProcess::NormalExit);
    QCOMPARE(logger.exitCode(), 0);
    // The summary is still printed after the interruption, and the read under way is not counted
    // as failed.
    QVERIFY(logger.readAllStandardOutput().contains(", 0 failed; response time min"));
    // Every row is whole: the read under way when Ctrl-C came was finished first.
    QVERIFY(fixture->readFile("interrupted.csv").endsWith(",12.5,31.25,-7\r\n"));
}

QTEST_GUILESS_MAIN(TestCtlCommands)
#include "tst_ctlcommands.moc"
