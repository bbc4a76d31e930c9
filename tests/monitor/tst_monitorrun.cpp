// quorvelctl monitor against simulated Converters: the order changed with
// `set` while it runs, hostile Modbus replies, a plant scraped a hundred
// times at once, and its inputs bounded. Binds the protocol's fixed ports.
#include "httpget.h"
#include "monitorprocess.h"

#include "tests/cli/ctlfixture.h"
#include "tests/cli/ctlrun.h"
#include "tests/support/hostilemodbus.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <memory>

namespace {

// The Converters of these tests take hosts 10, 20, 30 and 100 to 149, so the monitor's own number
// must stay outside those.
const QString MonitorAddress = OwnedLoopback::monitorHost(210);
// The plant's first Converter and their number.
constexpr int PlantFirst = 100;
// Numbers 100 to 149 are used; a larger plant must still end below 210, the monitor's own number.
constexpr int PlantSize = 50;

// The number in `labels` after `name="R`, or -1.
int registerNumber(const QString &labels)
{
    // The digits after the R are captured, so register="R12" gives 12, while a name such as
    // register="Level" does not match and gives -1.
    static const QRegularExpression number(QStringLiteral("register=\"R(\\d+)\""));
    const QRegularExpressionMatch match = number.match(labels);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The one sample of `name` for `converter`, or -1.
double converterSample(const QByteArray &metrics, const QString &name, const QString &converter)
{
    // The default of -1 keeps a sample not there yet apart from a count of 0, so waits such as "at
    // least 3 reads" stay unmet until it appears. The key is the whole label text: a sample with
    // further labels is not found.
    return metricSamples(metrics, name)
        .value(QStringLiteral("converter=\"%1\"").arg(converter), -1);
}

// The reason a failed read of the hostile table's rows is counted under.
QString reasonOf(const QString &status)
{
    // Two statuses are spelled differently in the metric's reason label. Any other passes through
    // unchanged, so a new row whose status is not its label needs a branch here.
    if (status == QLatin1String("short reply"))
        return QStringLiteral("short");
    if (status.startsWith(QLatin1String("exception 2")))
        return QStringLiteral("exception_2_illegal_data_address");
    return status;
}

} // namespace

// Runs the real quorvelctl as a child process and judges it from outside, by its metrics page, its
// error output and its exit code. Most tests write files into the fixture's folder, start
// simulated Converters, call startMonitor, then poll metrics() until a state is reached or time
// runs out.
class TestMonitorRun : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row too, so no row sees the files or
    // processes of the one before.
    void init();
    void cleanup();

    void descriptorFileIsBounded_data();
    void descriptorFileIsBounded();
    void orderChangedWithSet();
    void hostileRepliesShowNoWrongValue_data();
    void hostileRepliesShowNoWrongValue();
    void hundredConcurrentScrapes();
    void sighupReloads_data();
    void sighupReloads();

private:
    // The path must begin with a slash, as nothing is put between it and the port. The result is
    // usable only once startMonitor has set monitorPort.
    QString monitorUrl(const QString &path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(MonitorAddress).arg(monitorPort).arg(path);
    }
    // Each call is a new scrape, so two calls may show different states. Checks that belong
    // together must use one stored result.
    QByteArray metrics() { return httpGet(monitorUrl("/metrics")).body; }
    // The monitor on `arguments`, every 0.2 s, until it is ready.
    bool startMonitor(const QStringList &arguments);

    std::unique_ptr<CtlFixture> fixture;
    // Null in a test that does not call startMonitor, such as descriptorFileIsBounded, which runs
    // the command to its end instead.
    std::unique_ptr<Service> monitor;
    quint16 monitorPort = 0;
};

void TestMonitorRun::init() { fixture = std::make_unique<CtlFixture>(); }

void TestMonitorRun::cleanup()
{
    // The monitor goes first, as it still polls simulators and uses files that belong to the
    // fixture.
    monitor.reset();
    fixture.reset();
}

bool TestMonitorRun::startMonitor(const QStringList &arguments)
{
    // Chosen before the start because both the --listen argument and monitorUrl need it.
    monitorPort = freePort(MonitorAddress);
    monitor = std::make_unique<Service>();
    monitor->start(QStringLiteral(QUORVELCTL),
                   QStringList{"monitor", "--every", "0.2", "--listen",
                               QStringLiteral("%1:%2").arg(MonitorAddress).arg(monitorPort)}
                       + arguments);
    // A refused or unanswered request only means another try. After 15 s the result is false, and
    // callers then print the monitor's error output.
    return runUntil([&] { return httpGet(monitorUrl("/-/ready"), {}, 1000).status == 200; }, 15000);
}

void TestMonitorRun::descriptorFileIsBounded_data()
{
    QTest::addColumn<QString>("file"); // in the fixture's folder, unless absolute
    QTest::addColumn<QString>("said");

    // The device reports no size and never ends, so a check of the file size alone would not stop
    // the reading; the bytes read must be bounded.
    QTest::newRow("an endless device") << "/dev/zero"
                                       << "/dev/zero is larger than 16 MB";
    QTest::newRow("a file over 16 MB") << "big.json"
                                       << "big.json is larger than 16 MB";
    // The dot is joined to the fixture's folder, so the path exists but cannot be read as a file.
    QTest::newRow("a folder") << "."
                              << "cannot read";
}

void TestMonitorRun::descriptorFileIsBounded()
{
    QFETCH(QString, file);
    QFETCH(QString, said);
    QFile big(fixture->path("big.json"));
    // 16 * 1024 * 1024 + 1 is 16777217 bytes, the smallest size over the limit. Resizing makes the
    // file without writing that much data.
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(16 * 1024 * 1024 + 1));
    big.close();

    const QString path = file.startsWith('/') ? file : fixture->path(file);
    // No simulator runs at this address: the command must end because of the descriptor file
    // alone.
    const CtlResult result = runCtl({"monitor", OwnedLoopback::monitorHost(30), "--descriptors",
                                     path, "--listen", MonitorAddress + ":1"},
                                    10000);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(said), qPrintable(result.err));
}

// The Converter restarts with the new order; from then on no value is shown
// in the old one, and the change is counted.
void TestMonitorRun::orderChangedWithSet()
{
    const QString address = OwnedLoopback::monitorHost(10);
    // Written before the simulator starts, so that it comes up with both orders low, the opposite
    // of what is set later.
    fixture->writeFile(CtlFixture::stateName(address),
                       "{\"wordOrder\":\"Low Word First\",\"byteOrder\":\"Low Byte First\"}");
    // A wrong order cannot go unnoticed with these values: 123456 is 0x0001E240, and with its
    // words swapped it would be 0xE2400001. -0.375 is exact in a float, so it can be compared for
    // equality.
    fixture->writeFile("registers.json", registersOf(-0.375f, 123456));
    fixture->startSim(address, {"--registers", fixture->path("registers.json")});
    QVERIFY2(startMonitor({address, "--descriptors", fixture->path("registers.json")}),
             qPrintable(monitor->errors));

    const CtlResult got = runCtl({"get", address, "-o", fixture->path("config.json")});
    QCOMPARE(got.exitCode, 0);
    // The configuration is read back and only the two orders are replaced, so everything else is
    // set to what it already was.
    QJsonObject config = QJsonDocument::fromJson(fixture->readFile("config.json")).object();
    QCOMPARE(config.value("wordOrder").toString(), "Low Word First");
    config.insert("wordOrder", "High Word First");
    config.insert("byteOrder", "High Byte First");
    fixture->writeFile("config.json", QJsonDocument(config).toJson());

    // Started without waiting, unlike runCtl, so that the loop below can scrape while the
    // Converter restarts.
    QProcess set;
    set.start(QStringLiteral(QUORVELCTL),
              {"set", address, fixture->path("config.json"), "--wait", "10"});
    // The labels must be in the order the metrics page prints them, since the whole text is the
    // key. Level fills registers 0 and 1, so Code begins at 2.
    const QString level =
        QStringLiteral("converter=\"%1\",register=\"Level\",address=\"0\"").arg(address);
    const QString code =
        QStringLiteral("converter=\"%1\",register=\"Code\",address=\"2\"").arg(address);
    int valuesSeen = 0;
    // Until the set has ended and a value of the new order is shown.
    for (bool changed = false; set.state() != QProcess::NotRunning || !changed;) {
        // Only scrapes that showed a value are counted. This ends the loop if values keep coming
        // but the new order is never reported.
        QVERIFY2(valuesSeen < 2000, qPrintable(monitor->errors));
        // The end of the set process is noticed through the event loop; without this its state
        // might stay at running.
        QCoreApplication::processEvents();
        const QByteArray shown = metrics();
        const QMap<QString, double> values = metricSamples(shown, "quorvel_register_value");
        // During the restart the value may be absent, which is allowed; a value that is shown must
        // be right in each scrape.
        if (values.contains(level)) {
            QCOMPARE(float(values.value(level)), -0.375f);
            QCOMPARE(values.value(code), 123456.0);
            ++valuesSeen;
        }
        // Order, value and count must agree within one scrape. The count must be exactly 1, so a
        // change counted twice would never satisfy this.
        changed = values.contains(level) && shown.contains("word_order=\"High Word First\"")
                  && converterSample(shown, "quorvel_byte_order_changes_total", address) == 1;
    }
    QCOMPARE(set.exitCode(), 0);
    QVERIFY2(monitor->errors.contains(address
                                      + ": word and byte order is now High Word First, "
                                        "High Byte First (was Low Word First, Low Byte "
                                        "First)"),
             qPrintable(monitor->errors));
}

void TestMonitorRun::hostileRepliesShowNoWrongValue_data() { HostileModbus::addCases(); }

// The peer answers Modbus; a simulator without Modbus on the same address
// answers the identity, high word and byte first as the peer's values are.
// Every value shown must be the register's own; a failed read shows none.
void TestMonitorRun::hostileRepliesShowNoWrongValue()
{
    const HostileModbus::Case row = HostileModbus::currentCase();
    const QString address = OwnedLoopback::monitorHost(20);
    fixture->writeFile(CtlFixture::stateName(address),
                       "{\"wordOrder\":\"High Word First\",\"byteOrder\":\"High Byte First\"}");
    fixture->startSim(address, {"--modbus-port", "0"});
    ScriptedModbusPeer peer(address, row.script, row.holdOpen, row.delayMs);
    QVERIFY(peer.isListening());
    fixture->writeFile("registers.json", HostileModbus::integerDescriptors(row.descriptors));
    QVERIFY2(startMonitor({address, "--descriptors", fixture->path("registers.json")}),
             qPrintable(monitor->errors));

    const bool ok = row.status == QLatin1String("ok");
    QByteArray shown;
    QString wrong;
    // The wait also ends as soon as something wrong is found, so its success alone proves nothing
    // and `wrong` is checked afterwards. Otherwise three reads must have been counted, so that the
    // replies are met more than once.
    QVERIFY(runUntil(
        [&] {
            shown = metrics();
            const QMap<QString, double> values = metricSamples(shown, "quorvel_register_value");
            // The expected number is worked out from the register in the sample's own label, so a
            // right value under the wrong register is caught too.
            for (auto value = values.begin(); value != values.end(); ++value)
                if (value.value() != double(HostileModbus::pairValue(registerNumber(value.key()))))
                    wrong += QStringLiteral("%1 shown as %2\n").arg(value.key()).arg(value.value());
            if (!ok && !values.isEmpty())
                wrong += QStringLiteral("a failed read shows %1 values\n").arg(values.size());
            return !wrong.isEmpty() || converterSample(shown, "quorvel_reads_total", address) >= 3;
        },
        20000, 50));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    const QMap<QString, double> values = metricSamples(shown, "quorvel_register_value");
    // The number of values is compared only in the last scrape, because earlier ones may come
    // before the first read has finished.
    QCOMPARE(values.size(), ok ? row.descriptors : 0);
    if (!ok)
        QVERIFY2(shown.contains(QStringLiteral("quorvel_read_failures_total{converter=\"%1\","
                                               "reason=\"%2\"}")
                                    .arg(address, reasonOf(row.status))
                                    .toUtf8()),
                 shown.constData());
}

// A plant of fifty, each Converter in its own order; a hundred scrapes at
// once are all answered, whole, each with every Converter's own values.
void TestMonitorRun::hundredConcurrentScrapes()
{
    // The plant adds each Converter's number to these base values: number 3 shows Level 13.5 and
    // Code -4. Values mixed up between Converters would therefore differ.
    fixture->writeFile("registers.json", registersOf(10.5f, -7));
    SimProcess plant({"--plant", OwnedLoopback::monitorHost(PlantFirst), QString::number(PlantSize),
                      "--state-dir", fixture->path("plant"), "--registers",
                      fixture->path("registers.json"), "--quiet"});
    QVERIFY2(plant.waitUntilListening(), qPrintable(plant.errorOutput));
    QStringList targets;
    for (int n = 0; n < PlantSize; ++n)
        targets << OwnedLoopback::monitorHost(PlantFirst + n);
    fixture->writeFile("targets.txt", targets.join('\n').toUtf8());
    QVERIFY2(startMonitor({"--targets", fixture->path("targets.txt"), "--descriptors",
                           fixture->path("registers.json")}),
             qPrintable(monitor->errors));
    // All 100 values, two for each of 50 Converters, must be present before the scrapes begin, or
    // an incomplete answer could just be an early one.
    QVERIFY(runUntil(
        [&] { return metricSamples(metrics(), "quorvel_register_value").size() == 2 * PlantSize; },
        10000));

    std::vector<std::unique_ptr<QTcpSocket>> scrapes;
    QList<QByteArray> answers(100);
    for (int k = 0; k < 100; ++k) {
        // Each socket is held by pointer, so the references caught by the handlers below stay
        // valid while the vector grows.
        scrapes.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket &socket = *scrapes.back();
        QObject::connect(&socket, &QTcpSocket::connected, &socket, [&socket] {
            // With "Connection: close" the server ends the connection after its answer, which is
            // how the wait below knows an answer is complete.
            socket.write("GET /metrics HTTP/1.1\r\nHost: m\r\nConnection: close\r\n\r\n");
        });
        // An answer may arrive in several pieces, so each is appended. `k` is caught by value,
        // since the loop variable moves on.
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                         [&socket, &answers, k] { answers[k] += socket.readAll(); });
        // This returns without waiting for the connection, so all hundred are under way together
        // once the event loop runs.
        socket.connectToHost(MonitorAddress, monitorPort);
    }
    // A failed connection is unconnected too; its empty answer is then caught by the check of the
    // status line.
    QVERIFY(runUntil(
        [&] {
            return std::all_of(scrapes.begin(), scrapes.end(), [](const auto &socket) {
                return socket->state() == QAbstractSocket::UnconnectedState;
            });
        },
        20000));
    for (const QByteArray &answer : answers) {
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.left(200).constData());
        const QMap<QString, double> values = metricSamples(answer, "quorvel_register_value");
        QCOMPARE(values.size(), 2 * PlantSize);
        for (int n = 0; n < PlantSize; ++n) {
            const QString converter = OwnedLoopback::monitorHost(PlantFirst + n);
            QCOMPARE(values.value(
                         QStringLiteral("converter=\"%1\",register=\"Level\",address=\"0\"")
                             .arg(converter)),
                     10.5 + n);
            QCOMPARE(values.value(QStringLiteral("converter=\"%1\",register=\"Code\",address=\"2\"")
                                      .arg(converter)),
                     double(n - 7));
        }
    }
}

void TestMonitorRun::sighupReloads_data()
{
    // Hosts of a plant of three, by their number in it.
    QTest::addColumn<QByteArray>("targets");     // the targets file after; empty: as it was
    QTest::addColumn<QByteArray>("descriptors"); // the descriptor file after; empty: as it was
    QTest::addColumn<QString>("said");
    // The expected count of values is this list's length times descriptorCount: 2 * 2 = 4 for the
    // first row, 2 * 1 = 2 for the second.
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("descriptorCount");

    const QByteArray first = OwnedLoopback::monitorHost(PlantFirst).toUtf8();
    const QByteArray third = OwnedLoopback::monitorHost(PlantFirst + 2).toUtf8();
    // Number 0 is also given on the command line, so number 1 drops out and 0 and 2 remain. The
    // trailing comment must be ignored.
    QTest::newRow("another target")
        << first + "\n" + third + "  # the third\n"
        << QByteArray() << "reloaded: 2 Converter(s), 2 descriptor(s)" << QList<int>{0, 2} << 2;
    QTest::newRow("one descriptor less")
        << QByteArray()
        << QByteArray("[{\"register\":{\"address\":0,\"source\":\"Level\",\"value\":0,"
                      "\"type\":1}}]")
        << "reloaded: 2 Converter(s), 1 descriptor(s)" << QList<int>{0, 1} << 1;
    QTest::newRow("a targets file with a bad line")
        << first + "\nline-3\n"
        << QByteArray() << "not reloaded, still polling as before: " << QList<int>{0, 1} << 2;
    // "-" stands for removing the file, because an empty value already means leaving it alone.
    QTest::newRow("a targets file gone")
        << QByteArray("-") << QByteArray()
        << "not reloaded, still polling as before: " << QList<int>{0, 1} << 2;
    QTest::newRow("a descriptor file without registers")
        << QByteArray() << QByteArray("{\"not\": \"registers\"}")
        << "not reloaded, still polling as before: " << QList<int>{0, 1} << 2;
}

// Each Converter kept among the targets keeps its record (its read count
// goes on); a broken file changes nothing.
void TestMonitorRun::sighupReloads()
{
    QFETCH(QByteArray, targets);
    QFETCH(QByteArray, descriptors);
    QFETCH(QString, said);
    QFETCH(QList<int>, shown);
    QFETCH(int, descriptorCount);

    fixture->writeFile("registers.json", registersOf(10.5f, -7));
    SimProcess plant({"--plant", OwnedLoopback::monitorHost(PlantFirst), "3", "--state-dir",
                      fixture->path("plant"), "--registers", fixture->path("registers.json"),
                      "--quiet"});
    QVERIFY2(plant.waitUntilListening(), qPrintable(plant.errorOutput));
    // Number 0 comes from the command line and number 1 from this file, so a reload has to join
    // both sources again.
    fixture->writeFile("targets.txt", (OwnedLoopback::monitorHost(PlantFirst + 1)).toUtf8());
    const QString first = OwnedLoopback::monitorHost(PlantFirst);
    QVERIFY2(startMonitor({first, "--targets", fixture->path("targets.txt"), "--descriptors",
                           fixture->path("registers.json")}),
             qPrintable(monitor->errors));
    double readsBefore = 0;
    QVERIFY(runUntil(
        [&] {
            // The assignment keeps the last count for the comparison at the end of the test.
            return (readsBefore = converterSample(metrics(), "quorvel_reads_total", first)) >= 5;
        },
        5000));

    // The first Converter's line is taken out before writing, since the command line names it
    // already. For "another target" only the third's line is left in the file.
    if (targets == "-")
        QVERIFY(QFile::remove(fixture->path("targets.txt")));
    else if (!targets.isEmpty())
        fixture->writeFile("targets.txt", targets.replace(first.toUtf8() + "\n", ""));
    if (!descriptors.isEmpty())
        fixture->writeFile("registers.json", descriptors);
    ::kill(pid_t(monitor->process.processId()), SIGHUP);
    // The message must come first: in the rows where nothing changes, the values alone could not
    // show that the reload was tried.
    QVERIFY2(runUntil([&] { return monitor->errors.contains(said); }, 5000),
             qPrintable(monitor->errors));

    // Until every value shown is of the files now in force.
    QMap<QString, double> values;
    QVERIFY2(runUntil(
                 [&] {
                     values = metricSamples(metrics(), "quorvel_register_value");
                     return values.size() == shown.size() * descriptorCount;
                 },
                 5000),
             qPrintable(QStringList(values.keys()).join('\n')));
    // Only Level is compared, as one row leaves no other descriptor.
    for (const int n : shown) {
        const QString converter = OwnedLoopback::monitorHost(PlantFirst + n);
        QCOMPARE(values.value(QStringLiteral("converter=\"%1\",register=\"Level\",address=\"0\"")
                                  .arg(converter)),
                 10.5 + n);
    }
    QVERIFY(converterSample(metrics(), "quorvel_reads_total", first) >= readsBefore);
    // SIGHUP ends a process that does not handle it, so still running is part of the result.
    QVERIFY2(monitor->process.state() == QProcess::Running, qPrintable(monitor->errors));
}

QTEST_GUILESS_MAIN(TestMonitorRun)
#include "tst_monitorrun.moc"
