// quorvelctl plot from the file to the picture: exit codes and messages for
// bad input, the pictures it writes, and the picture kept up to date while a
// log grows.
#include "commands/commands.h"
#include "generatedlog.h"
#include "plot/logpicturerefresher.h"
#include "plot/registerlogfile.h"
#include "registers/registerlogwriter.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QXmlStreamReader>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Runs the plot command inside the test process on logs in a temporary folder and judges it by its
// exit code, its messages and the files it leaves. runPlot() returns the first two as a
// CommandResult, and pictureSize() measures a picture afterwards. init() makes a new folder before
// each test and each data row, and path() names the files in it, so checking that a file is absent
// is not upset by an earlier row. Some tests also call the picture refresher, the log writer and
// the log reader directly, one of them while a second thread rewrites the log.
struct CommandResult {
    int exitCode;
    QString out;
    QString err;
};

// Overload for the tests: the call inside passes a console as well and so reaches the command
// itself, not this function again. The strings are copied into the result only after both streams
// are flushed.
CommandResult runPlot(const QStringList &arguments)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    Console console{outStream, errStream};
    const int exitCode = runPlot(arguments, console);
    outStream.flush();
    errStream.flush();
    return {exitCode, out, err};
}

// Reads one second apart. Rows 5, 22, 39 and so on fail in every column at once, as generatedLog()
// takes a row's failure from the first column alone. Other cells tell column and row apart: row 7
// holds 7, 17 and 27.
RegisterLog threeRegisters(int rows)
{
    return generatedLog({"Concentration", "Temperature", "Status"}, rows, 1000,
                        [](int row, int column) {
                            return row % 17 == 5 ? FailedRead : column * 10.0 + row % 9;
                        });
}

// A PNG's pixels, an SVG's view box.
QSize pictureSize(const QString &fileName)
{
    // A picture that cannot be read gives an empty or invalid size, which matches no expected
    // size, so the caller's comparison fails without a check of its own here.
    if (!fileName.endsWith(".svg"))
        return QImage(fileName).size();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader svg(&file);
    svg.readNextStartElement();
    // A view box is "x y width height", such as "0 0 1024 768"; the last two parts are the size.
    const QStringList box = svg.attributes().value("viewBox").toString().split(' ');
    return box.size() == 4 ? QSize(box[2].toInt(), box[3].toInt()) : QSize();
}

// Replaces what the file held, since WriteOnly truncates. The file is closed on return, so a
// reader may open it right after. QVERIFY in a helper records the failure but returns only from
// the helper, not from the test that called it.
void writeFile(const QString &fileName, const QByteArray &content)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// What the log is: a regular file of the given bytes, a FIFO, or a link to
// /dev/zero.
enum class LogFile {
    Regular,
    Fifo,
    Device
};

// Only a regular file takes the content; the other kinds ignore it. A link to the device stands in
// for a device node, which an ordinary user may not create.
void makeLog(LogFile kind, const QString &fileName, const QByteArray &content)
{
    switch (kind) {
    case LogFile::Regular:
        writeFile(fileName, content);
        return;
    case LogFile::Fifo:
        QVERIFY(::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0);
        return;
    case LogFile::Device:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), fileName));
        return;
    }
}

// Opens the writing end of a FIFO after a while unless it is destroyed
// first, which lets a reader that waits in its open go on.
class LateFifoWriter
{
public:
    // The name is encoded before the thread starts and kept as the thread's own copy, so the
    // thread does not depend on the caller's string.
    explicit LateFifoWriter(const QString &fifo)
        : thread([this, name = QFile::encodeName(fifo)] {
              std::unique_lock lock(mutex);
              // Returns the value of done: true means the destructor came first and nothing needs
              // to be opened; false means five seconds passed and a reader may still be stuck. The
              // predicate also covers a done set before the wait began and wakeups without cause.
              if (ended.wait_for(lock, std::chrono::seconds(5), [this] { return done; }))
                  return;
              // With O_NONBLOCK this open fails at once if nobody has the FIFO open for reading,
              // where a plain one would hang this thread and the join. If a reader is waiting, its
              // open returns, and the close below then gives it end of file.
              const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
              if (descriptor >= 0)
                  ::close(descriptor);
          })
    {}
    ~LateFifoWriter()
    {
        {
            // done changes under the mutex so that the notification cannot fall between the
            // thread's check of done and its going to sleep, which would cost the full five
            // seconds.
            const std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_one();
        // The thread uses the members through this, so it has to end before they are destroyed.
        thread.join();
    }
    // The thread holds a pointer to this object, so it may be neither copied nor moved; deleting
    // the copies rules out moves too. refused() therefore builds it in place with emplace().
    LateFifoWriter(const LateFifoWriter &) = delete;
    LateFifoWriter &operator=(const LateFifoWriter &) = delete;

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread thread; // last: it uses the members above
};
} // namespace

Q_DECLARE_METATYPE(LogFile)

class tst_PlotCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void refused_data();
    void refused();
    void writesThePicture_data();
    void writesThePicture();
    void pictureThatCannotBeWritten();
    void pictureFollowsAGrowingLog();
    void nameWithACommaRoundTrips();
    void changingLogIsAnErrorNotACrash();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

// Qt Test calls this before each test function and each data row. Replacing the pointer deletes
// the previous folder with its files, and the checks for missing files and for the number of files
// rely on that.
void tst_PlotCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_PlotCommand::refused_data()
{
    QTest::addColumn<LogFile>("file");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("options");
    // A part of the expected error text, not all of it: refused() looks for it anywhere in the
    // output.
    QTest::addColumn<QString>("message");

    // Header and 40 reads make 41 lines, covering 22:00:00 to 22:00:39 UTC.
    const QByteArray good = logCsv(threeRegisters(40));
    QTest::newRow("not our CSV") << LogFile::Regular << QByteArray("a,b\n1,2\n") << QStringList{}
                                 << "log.csv:1: not a register log";
    // The added line is number 42 and has two values where the header names three registers: 5
    // fields against 3 + 3.
    QTest::newRow("a bad row names its line")
        << LogFile::Regular << good + "2026-12-14T23:00:00.000Z,1,ok,1,2\r\n"
        << QStringList{} << "log.csv:42: 5 fields where the header has 6";
    // A log without reads is refused with its own message, not as a foreign file; the next row
    // expects the same once the header is there.
    QTest::newRow("empty file") << LogFile::Regular << QByteArray() << QStringList{}
                                << "log.csv holds no reads yet";
    QTest::newRow("header only") << LogFile::Regular
                                 << QByteArray("timestamp,response_ms,status,A\r\n")
                                 << QStringList{} << "log.csv holds no reads yet";
    QTest::newRow("unknown column")
        << LogFile::Regular << good << QStringList{"--columns", "Concentration,Flow"}
        << "no column \"Flow\"; its columns are: Concentration, Temperature, Status";
    QTest::newRow("nothing in the span")
        << LogFile::Regular << good << QStringList{"--from", "2027-01-01T00:00:00Z"}
        << "no reads between --from and --to";
    QTest::newRow("span backwards")
        << LogFile::Regular << good
        << QStringList{"--from", "2026-12-14T22:00:30", "--to", "2026-12-14T22:00:10"}
        << "--to must be later than --from";
    QTest::newRow("a time that is none")
        << LogFile::Regular << good << QStringList{"--to", "midnight"} << "--to \"midnight\"";
    QTest::newRow("size without x")
        << LogFile::Regular << good << QStringList{"--size", "1600"} << "--size \"1600\"";
    QTest::newRow("size too small")
        << LogFile::Regular << good << QStringList{"--size", "100x100"} << "--size \"100x100\"";
    // Reserving columns times lines took 4 GB and more before this was refused.
    const QByteArray millionEmptyColumns =
        "timestamp,response_ms,status" + QByteArray(1000000, ',') + "\n";
    // The header takes 1,000,029 bytes, and the 1,097,123 line breaks after it fill the file to
    // exactly 2 MiB. Blank lines are not reads, hence the message.
    QTest::newRow("2 MB: a million empty columns over blank lines")
        << LogFile::Regular
        << millionEmptyColumns + QByteArray(2 * 1024 * 1024 - millionEmptyColumns.size(), '\n')
        << QStringList{} << "log.csv holds no reads yet";
    // At the default height each of the 40 panels would get at most 900 / 40 = 22.5 pixels. Their
    // shared name is not what is refused.
    QTest::newRow("more registers than panels fit")
        << LogFile::Regular
        << logCsv(generatedLog(QStringList(40, "Level"), 3, 1000, [](int, int) { return 1.0; }))
        << QStringList{} << "40 panels do not fit a picture 900 pixels high";
    // The value of --columns follows CSV quoting, so a quote that opens must also close;
    // nameWithACommaRoundTrips() has the valid form.
    QTest::newRow("a quote never closed in --columns")
        << LogFile::Regular << good << QStringList{"--columns", "\"Concentration"} << "not closed";
    QTest::newRow("--ylim without a range")
        << LogFile::Regular << good << QStringList{"--ylim", "Temperature"}
        << "--ylim \"Temperature\" is not NAME=LOW:HIGH";
    QTest::newRow("--ylim upside down")
        << LogFile::Regular << good << QStringList{"--ylim", "Temperature=70:60"}
        << "HIGH must be greater than LOW";
    // The register is in the log, but --columns leaves it out: limits must name a panel that is
    // drawn, and the message lists those.
    QTest::newRow("--ylim of a panel not drawn")
        << LogFile::Regular << good
        << QStringList{"--columns", "Status", "--ylim", "Temperature=60:70"}
        << "--ylim names \"Temperature\", which is not drawn; the panels are: Status";
    // The response time has a panel only with --latency; writesThePicture_data() has the same name
    // accepted with that option.
    QTest::newRow("--ylim of the response time without --latency")
        << LogFile::Regular << good << QStringList{"--ylim", "response_ms=0:50"}
        << "\"response_ms\", which is not drawn";
    // A FIFO would hold the open until a writer comes, a device never ends.
    QTest::newRow("a FIFO") << LogFile::Fifo << QByteArray() << QStringList{}
                            << "log.csv is a FIFO, not a regular file";
    QTest::newRow("a device") << LogFile::Device << QByteArray() << QStringList{}
                              << "log.csv is a device, not a regular file";
}

void tst_PlotCommand::refused()
{
    QFETCH(LogFile, file);
    QFETCH(QByteArray, log);
    // Lets go of a command that waits in the FIFO's open, which then fails
    // its row instead of hanging the test.
    std::optional<LateFifoWriter> release;
    makeLog(file, path("log.csv"), log);
    // Started after makeLog(), so the FIFO exists by the time the writer opens it, and before the
    // command, which might block. When the command refuses promptly, the destructor stops the
    // writer and the row does not last five seconds.
    if (file == LogFile::Fifo)
        release.emplace(path("log.csv"));
    QFETCH(QStringList, options);
    const CommandResult result =
        runPlot(QStringList{path("log.csv"), "-o", path("night.png")} + options);
    // 2 stands for input or options that are refused; a picture that cannot be written gives 3, as
    // pictureThatCannotBeWritten() checks.
    QCOMPARE(result.exitCode, 2);
    QFETCH(QString, message);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(!QFile::exists(path("night.png")));
}

void tst_PlotCommand::writesThePicture_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");

    QTest::newRow("PNG at the default size") << "night.png" << QStringList{} << QSize(1600, 900);
    // Also covers an extension in capitals and columns asked for in another order than the log has
    // them.
    QTest::newRow("PNG of two columns, a span, latency")
        << "part.PNG" << QStringList{"--size",    "800x600",
                                     "--columns", "Status,Concentration",
                                     "--from",    "2026-12-14T22:00:10Z",
                                     "--to",      "2026-12-14T22:00:30Z",
                                     "--latency"}
        << QSize(800, 600);
    QTest::newRow("SVG") << "night.svg" << QStringList{"--size", "1024x768"} << QSize(1024, 768);
    // --ylim may be given more than once, and its bounds may be negative or carry an exponent. No
    // --size is given, so the default size is expected.
    QTest::newRow("limits of a register and of the response time, local time")
        << "limits.png"
        << QStringList{"--ylim",    "Temperature=0:50", "--ylim", "response_ms=-1:1e3",
                       "--latency", "--local"}
        << QSize(1600, 900);
}

void tst_PlotCommand::writesThePicture()
{
    QFETCH(QString, picture);
    writeFile(path("log.csv"), logCsv(threeRegisters(40)));
    QFETCH(QStringList, options);
    const CommandResult result =
        runPlot(QStringList{path("log.csv"), "-o", path(picture)} + options);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QFETCH(QSize, size);
    QCOMPARE(pictureSize(path(picture)), size);
    // The two are log.csv and the picture.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2); // no temporary file left behind
}

void tst_PlotCommand::pictureThatCannotBeWritten()
{
    writeFile(path("log.csv"), logCsv(threeRegisters(40)));
    // The folder is never created, so reading the log succeeds and only the writing fails.
    const QString picture = path("no such folder/night.png");
    const CommandResult result = runPlot({path("log.csv"), "-o", picture});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(picture), qPrintable(result.err));
}

void tst_PlotCommand::pictureFollowsAGrowingLog()
{
    const QByteArray full = logCsv(threeRegisters(25));
    // Splitting at the line feed leaves the carriage return on each line, so adding '\n' back
    // restores the original bytes. Item 0 is the header and item n is read n.
    const QList<QByteArray> lines = full.split('\n');
    // Made once, before the log exists, and kept for all the reads, since the refresh depends on
    // how many have been logged.
    LogPictureRefresher refresher(path("log.csv"), path("live.png"));
    QString error;
    QByteArray written = lines.first() + '\n';
    for (int read = 1; read <= 25; ++read) {
        written += lines.at(read) + '\n';
        writeFile(path("log.csv"), written);
        // Called once per read, after the file holds it. Reads 6 and 23 are failed ones and count
        // towards the refresh like the others.
        QVERIFY2(refresher.readLogged(&error), qPrintable(error));
        const bool due = read % LogPictureRefresher::ReadsPerRefresh == 0;
        // Checks both ways: a picture appears when due and at no other read. With a refresh every
        // 10 reads, that would be at 10 and 20.
        QCOMPARE(QFile::exists(path("live.png")), due);
        if (due) {
            QCOMPARE(QImage(path("live.png")).size(), QSize(1600, 900));
            // Removed so that the next check sees a newly written picture and not this one.
            QFile::remove(path("live.png"));
        }
    }
}

void tst_PlotCommand::nameWithACommaRoundTrips()
{
    QFile file(path("log.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One name holds a comma and the other quotes, the two characters that CSV must escape. The
    // first register is a floating-point one, the second an integer, as the checks of integer
    // below expect.
    const QList<RegisterDescriptor> descriptors{{"Conc, % w/w", 0, 0, false, 1},
                                                {"Say \"hi\"", 2, 0, false, 0}};
    RegisterLogWriter writer(file, descriptors, bytePositionFor(false, false), true,
                             registerLogSource("127.0.0.5", 1502, 1, descriptors));
    QVERIFY(writer.writeHeader());
    for (int row = 0; row < 3; ++row) {
        // 41480000 is the IEEE 754 single 12.5: exponent bits 130 give 2^3, times 1.5625. The
        // value is exact in binary, so the comparison below needs no tolerance.
        RegisterRead read{QDateTime::fromMSecsSinceEpoch(LogStartMs + row * 1000, Qt::UTC),
                          2.5,
                          "ok",
                          false,
                          {QByteArray::fromHex("41480000"), QByteArray::fromHex("00000007")}};
        QVERIFY(writer.writeRow(read));
    }
    // Closed before the reader opens the same path, so that no row is still in the file's buffer.
    file.close();

    RegisterLog log;
    QString error;
    QVERIFY2(readRegisterLogFile(path("log.csv"), &log, &error), qPrintable(error));
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(log.columnNames(), (QStringList{"Conc, % w/w", "Say \"hi\""}));
    QCOMPARE(log.columns.first().values.front(), 12.5);
    QCOMPARE(log.source.converter, "127.0.0.5:1502");
    QCOMPARE(log.columns.first().integer, false);
    QCOMPARE(log.columns.last().integer, true);
    // After C++ unescaping the option reads "Say ""hi""","Conc, % w/w": a doubled quote stands for
    // one, and a comma inside quotes belongs to the name. The names are in the opposite order to
    // the log.
    const CommandResult result = runPlot({path("log.csv"), "-o", path("conc.png"), "--columns",
                                          "\"Say \"\"hi\"\"\",\"Conc, % w/w\""});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(result.out.contains("3 reads drawn"), qPrintable(result.out));
}

// A log shortened while it is read ended the reader with SIGBUS when it was
// mapped; now each read gives the log or an error.
void tst_PlotCommand::changingLogIsAnErrorNotACrash()
{
    const QByteArray full = logCsv(threeRegisters(20000));
    writeFile(path("log.csv"), full);
    std::atomic<bool> done = false;
    std::thread shrinker([&] {
        QFile file(path("log.csv"));
        if (!file.open(QIODevice::ReadWrite))
            return;
        // Cuts the file to its full size, a half, a quarter and so on down to about 100 bytes,
        // then starts over. Each cut is followed by writing the whole log again, so the reader can
        // meet a file that shrinks or grows under it.
        for (qint64 size = full.size(); !done; size = size > 100 ? size / 2 : full.size()) {
            file.resize(size);
            file.seek(0);
            file.write(full);
        }
    });
    for (int i = 0; i < 200; ++i) {
        RegisterLog log;
        QString error;
        // Either outcome is allowed, as it depends on timing. A log that was read is not compared
        // with anything; an error must start with the file's path.
        if (!readRegisterLogFile(path("log.csv"), &log, &error))
            QVERIFY2(error.startsWith(path("log.csv")), qPrintable(error));
    }
    // Set before the join, because the thread's loop ends only when it sees done. The thread uses
    // full and done by reference, so it must finish before this function returns.
    done = true;
    shrinker.join();
}

QTEST_MAIN(tst_PlotCommand)
#include "tst_plotcommand.moc"
