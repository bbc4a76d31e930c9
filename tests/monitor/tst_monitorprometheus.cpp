// quorvelctl monitor scraped by the real Prometheus server: two simulated
// Converters with different word orders, once as a static target and once
// found through /sd and read through /probe. What Prometheus stores must be
// what the registers hold. Binds the protocol's fixed ports.
#include "httpget.h"
#include "monitorprocess.h"

#include "tests/cli/ctlfixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <csignal>
#include <map>

namespace {

// The simulators take hosts 1 and 2 of the same range, see Converters.
const QString MonitorAddress = OwnedLoopback::monitorHost(200);
const QString PrometheusAddress = OwnedLoopback::monitorHost(201);

// One entry of an instant query's result: its labels and the value stored for them.
struct Sample {
    QJsonObject labels;
    double value = 0;
};

} // namespace

// The tests share one chain, started by initTestCase() in the order data flows: simulators,
// monitor, Prometheus. Qt Test runs the slots as declared, and that order matters:
// stoppedConverterIsDownWithoutValues() has to bring its simulator back, and
// sigtermEndsWithinASecond() ends the shared monitor, so it must stay last.
class TestMonitorPrometheus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void valuesInEachConvertersOwnOrder_data();
    void valuesInEachConvertersOwnOrder();
    void promtoolFindsNothingToSay_data();
    void promtoolFindsNothingToSay();
    void refusals_data();
    void refusals();
    void stoppedConverterIsDownWithoutValues();
    void sigtermEndsWithinASecond();

private:
    QString monitorUrl(const QString &path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(MonitorAddress).arg(monitorPort).arg(path);
    }
    QList<Sample> query(const QString &promql);
    bool waitForPrometheus(const std::function<bool()> &condition, int waitMs = 30000);
    void startPrometheus();
    // A simulator of its own on host `n`, with the test's state and registers.
    void startSim(int n);

    std::unique_ptr<CtlFixture> fixture;
    // By host number, so that a test can stop one simulator and startSim() can put a new one in
    // its place.
    std::map<int, std::unique_ptr<SimProcess>> sims;
    Service monitor;
    Service prometheus;
    // Both ports are 0 until initTestCase() and startPrometheus() choose them; monitorUrl() and
    // query() are of no use before.
    quint16 monitorPort = 0;
    quint16 prometheusPort = 0;
};

// clang-format off
struct ConverterCase { int host; const char *state; float level; int code; const char *order; };
// The numbers show a wrong word order at once: 123456 is 0x0001E240 and would read as 0xE2400001
// with its words swapped. 12.5 and -0.375 are exact in binary, so they can be compared without a
// tolerance.
const ConverterCase Converters[] = {
    {1, "{\"wordOrder\":\"Low Word First\",\"byteOrder\":\"Low Byte First\"}", 12.5f, -7,
     "Low Word First"},
    {2, "{\"wordOrder\":\"High Word First\",\"byteOrder\":\"High Byte First\"}", -0.375f, 123456,
     "High Word First"},
};
// clang-format on

void TestMonitorPrometheus::initTestCase()
{
    fixture = std::make_unique<CtlFixture>();
    QStringList targets;
    for (const ConverterCase &c : Converters) {
        const QString address = OwnedLoopback::monitorHost(c.host);
        // State and registers must be on disk before startSim(), which builds the same file names
        // from the host number.
        fixture->writeFile(CtlFixture::stateName(address), c.state);
        fixture->writeFile(address + ".json", registersOf(c.level, c.code));
        startSim(c.host);
        QVERIFY2(sims[c.host]->port, qPrintable(sims[c.host]->errorOutput));
        targets << address;
    }
    // Both files describe the same two registers. The second Converter
    // comes from a targets file, as a range of one.
    fixture->writeFile("targets.txt", (targets.last() + "/32  # the second\n").toUtf8());
    monitorPort = freePort(MonitorAddress);
    // One Converter is named on the command line and the other in the targets file, so both ways
    // in are used together. --descriptors takes a single file for both.
    monitor.start(QStringLiteral(QUORVELCTL),
                  QStringList{"monitor", "--descriptors", fixture->path(targets.first() + ".json"),
                              "--every", "0.2", "--listen",
                              QStringLiteral("%1:%2").arg(MonitorAddress).arg(monitorPort),
                              targets.first(), "--targets", fixture->path("targets.txt")});
    // Prometheus is started only once the monitor is ready, so its first scrapes find a server.
    QVERIFY2(runUntil([&] { return httpGet(monitorUrl("/-/ready")).status == 200; }, 10000),
             qPrintable(monitor.errors));
    startPrometheus();
}

void TestMonitorPrometheus::cleanupTestCase()
{
    // The simulators go before the fixture, whose files they were started with.
    sims.clear();
    fixture.reset();
}

void TestMonitorPrometheus::startSim(int n)
{
    const QString address = OwnedLoopback::monitorHost(n);
    // For a host already in the map this destroys the old simulator's object. The new one gets the
    // same state and register files, so the Converter comes back with the same word order and
    // values.
    sims[n] = std::make_unique<SimProcess>(
        QStringList{"--bind", address, "--state", fixture->statePath(address), "--files",
                    fixture->filesDir(address), "--quiet", "--registers",
                    fixture->path(address + ".json")});
    // Success isn't checked here; callers look at `port`, where 0 means the simulator did not come
    // up.
    sims[n]->waitUntilListening();
}

void TestMonitorPrometheus::startPrometheus()
{
    prometheusPort = freePort(PrometheusAddress);
    const QString monitorTarget = QStringLiteral("%1:%2").arg(MonitorAddress).arg(monitorPort);
    // In the sd job the relabel rules run from top to bottom: the address found through /sd is
    // first copied to the `target` parameter and to `instance`, and only then replaced by the
    // monitor's. A Converter A is so scraped as MONITOR/probe?target=A. With the last rule first,
    // the Converter's address would be lost.
    fixture->writeFile("prometheus.yml",
                       QStringLiteral(
                           "global: {scrape_interval: 1s, scrape_timeout: 900ms}\n"
                           "scrape_configs:\n"
                           "  - job_name: static\n"
                           "    static_configs: [{targets: ['%1']}]\n"
                           "  - job_name: sd\n"
                           "    metrics_path: /probe\n"
                           "    http_sd_configs: [{url: 'http://%1/sd', refresh_interval: 1s}]\n"
                           "    relabel_configs:\n"
                           "      - {source_labels: [__address__], target_label: __param_target}\n"
                           "      - {source_labels: [__param_target], target_label: instance}\n"
                           "      - {target_label: __address__, replacement: '%1'}\n")
                           .arg(monitorTarget)
                           .toUtf8());
    QDir(fixture->path("tsdb")).mkpath(".");
    prometheus.start(
        QStringLiteral(PROMETHEUS),
        {"--config.file=" + fixture->path("prometheus.yml"),
         "--storage.tsdb.path=" + fixture->path("tsdb"),
         QStringLiteral("--web.listen-address=%1:%2").arg(PrometheusAddress).arg(prometheusPort)});
    const QString ready =
        QStringLiteral("http://%1:%2/-/ready").arg(PrometheusAddress).arg(prometheusPort);
    // Also ends when the process is gone, so a refused configuration fails at once and not after
    // 30 s. That is why the state is checked again below: a true result alone doesn't mean ready.
    const bool started = runUntil(
        [&] {
            return prometheus.process.state() == QProcess::NotRunning
                   || httpGet(ready, {}, 1000).status == 200;
        },
        30000);
    QVERIFY2(started && prometheus.process.state() == QProcess::Running,
             qPrintable(QStringLiteral("prometheus (%1) did not start: %2")
                            .arg(QStringLiteral(PROMETHEUS),
                                 prometheus.process.errorString() + '\n' + prometheus.errors)));
    // The static target and both Converters through /sd.
    QVERIFY2(waitForPrometheus([&] { return query("up == 1").size() == 3; }),
             qPrintable(QString::fromUtf8(httpGet(QStringLiteral("http://%1:%2/api/v1/targets")
                                                      .arg(PrometheusAddress)
                                                      .arg(prometheusPort))
                                              .body)));
}

QList<Sample> TestMonitorPrometheus::query(const QString &promql)
{
    QUrlQuery parameters;
    // Encoded before QUrlQuery gets it, so that '=' or '+' in an expression can't be taken for
    // query syntax: "up == 1" becomes "up%20%3D%3D%201".
    parameters.addQueryItem("query", QString::fromLatin1(QUrl::toPercentEncoding(promql)));
    // The parameters have to go in last: a later arg() would take their percent codes, such as
    // %22, for place markers.
    const HttpAnswer answer = httpGet(QStringLiteral("http://%1:%2/api/v1/query?%3")
                                          .arg(PrometheusAddress)
                                          .arg(prometheusPort)
                                          .arg(parameters.toString(QUrl::FullyEncoded)));
    QList<Sample> samples;
    // Each step gives an empty value when its key is missing, so a failed request or an error
    // answer ends as an empty list.
    const QJsonArray result =
        QJsonDocument::fromJson(answer.body).object()["data"].toObject()["result"].toArray();
    for (const QJsonValue &entry : result)
        samples.append(
            {entry["metric"].toObject(), entry["value"].toArray().at(1).toString().toDouble()});
    return samples;
}

bool TestMonitorPrometheus::waitForPrometheus(const std::function<bool()> &condition, int waitMs)
{
    return runUntil(condition, waitMs, 200);
}

void TestMonitorPrometheus::valuesInEachConvertersOwnOrder_data()
{
    QTest::addColumn<QString>("job");
    // The names are the job_name entries of prometheus.yml and select the series by `job`.
    QTest::newRow("a static target, /metrics") << "static";
    QTest::newRow("found through /sd, /probe") << "sd";
}

void TestMonitorPrometheus::valuesInEachConvertersOwnOrder()
{
    QFETCH(QString, job);
    for (const ConverterCase &c : Converters) {
        // In the static job both Converters come from one scrape and share its `instance`; the
        // monitor's own `converter` label tells them apart.
        const QString selector = QStringLiteral("{job=\"%1\",converter=\"%2\"}")
                                     .arg(job, OwnedLoopback::monitorHost(c.host));
        QList<Sample> values;
        // `values` is filled inside the condition, so the checks below see the very answer that
        // had both registers.
        QVERIFY(waitForPrometheus([&] {
            values = query("quorvel_register_value" + selector);
            return values.size() == 2;
        }));
        for (const Sample &sample : values) {
            // Of the two registers, the one not called Level must be the integer. It starts at 2
            // because the 32-bit Level fills the 16-bit registers 0 and 1.
            const bool level = sample.labels["register"] == QLatin1String("Level");
            QCOMPARE(sample.labels["address"].toString(), level ? "0" : "2");
            // Prometheus stores doubles: the float is compared after narrowing, while the integer
            // fits a double exactly.
            if (level)
                QCOMPARE(float(sample.value), c.level);
            else
                QCOMPARE(sample.value, double(c.code));
        }
        const QList<Sample> info = query("quorvel_converter_info" + selector);
        QCOMPARE(info.size(), 1);
        // Together with the values above, this shows that each Converter was read in the order it
        // reports itself.
        QCOMPARE(info.first().labels["word_order"].toString(), c.order);
        QCOMPARE(info.first().labels["software_version"].toString(), "2.3");
    }
}

void TestMonitorPrometheus::promtoolFindsNothingToSay_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("/metrics") << "/metrics";
    QTest::newRow("/probe") << "/probe?target=" + OwnedLoopback::monitorHost(2);
}

void TestMonitorPrometheus::promtoolFindsNothingToSay()
{
    QFETCH(QString, path);
    const HttpAnswer answer = httpGet(monitorUrl(path));
    QCOMPARE(answer.status, 200);
    // Without this, a text lacking the register family could pass, since promtool only judges what
    // it is given.
    QVERIFY2(answer.body.contains("quorvel_register_value{"), answer.body.constData());
    QProcess promtool;
    promtool.setProcessChannelMode(QProcess::MergedChannels);
    promtool.start(QStringLiteral(PROMTOOL), {"check", "metrics"});
    promtool.write(answer.body);
    // promtool reads standard input to its end and would wait for more if the channel stayed open.
    promtool.closeWriteChannel();
    QVERIFY2(promtool.waitForFinished(30000), qPrintable(promtool.errorString()));
    const QByteArray said = promtool.readAll();
    // Stricter than the exit code: any remark on names, help texts or types fails the test.
    QVERIFY2(said.isEmpty(), said.constData());
    QCOMPARE(promtool.exitCode(), 0);
}

void TestMonitorPrometheus::refusals_data()
{
    // Raw bytes and not a URL, because some rows send what an HTTP client would not.
    QTest::addColumn<QByteArray>("request");
    // Empty: refused with 400 or a reset before any answer, as it comes.
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("reason");

    // A well-formed address, so it is refused only for not being one of the two targets given to
    // the monitor.
    QTest::newRow("a target outside the ranges")
        << QByteArray("GET /probe?target=127.0.103.3 HTTP/1.1\r\nHost: m\r\n\r\n")
        << QByteArray("HTTP/1.1 400 ") << QByteArray("is not among the monitor's targets");
    QTest::newRow("a host name as target")
        << QByteArray("GET /probe?target=localhost HTTP/1.1\r\nHost: m\r\n\r\n")
        << QByteArray("HTTP/1.1 400 ") << QByteArray("target \"localhost\" is not an address");
    QTest::newRow("no target") << QByteArray("GET /probe HTTP/1.1\r\nHost: m\r\n\r\n")
                               << QByteArray("HTTP/1.1 400 ")
                               << QByteArray("/probe needs ?target=ADDRESS");
    // Just the code is expected, without the HTTP version in front.
    QTest::newRow("not HTTP") << QByteArray("\x16\x03\x01 hello\r\n\r\n") << QByteArray(" 400 ")
                              << QByteArray();
    // 1 << 20 is 1048576 bytes in a single header.
    QTest::newRow("a header of a megabyte")
        << "GET /metrics HTTP/1.1\r\nHost: m\r\nX-Big: " + QByteArray(1 << 20, 'a') + "\r\n\r\n"
        << QByteArray() << QByteArray();
    // The length of 0 makes the request complete, so the server has no body to wait for before it
    // answers.
    QTest::newRow("POST") << QByteArray("POST /metrics HTTP/1.1\r\nHost: m\r\nContent-Length: "
                                        "0\r\n\r\n")
                          << QByteArray("HTTP/1.1 405 ") << QByteArray("only GET and HEAD");
}

void TestMonitorPrometheus::refusals()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, reason);

    const QByteArray answer = rawExchange(MonitorAddress, monitorPort, request);
    // Stays empty when the connection ended before any answer.
    const QByteArray statusLine = answer.left(answer.indexOf('\n'));
    if (status.isEmpty())
        QVERIFY2(statusLine.isEmpty() || statusLine.contains(" 400 "), statusLine.constData());
    else
        QVERIFY2(statusLine.contains(status), answer.left(200).constData());
    // Looked for in the whole answer, as the reason may be in the body.
    QVERIFY2(answer.contains(reason), answer.left(400).constData());
    // And it still serves.
    QCOMPARE(httpGet(monitorUrl("/-/healthy")).status, 200);
}

// While the Converter is stopped, neither the monitor nor Prometheus shows a
// value of it; once it is back, both do again.
void TestMonitorPrometheus::stoppedConverterIsDownWithoutValues()
{
    const ConverterCase &c = Converters[1];
    const QString address = OwnedLoopback::monitorHost(c.host);
    const QString selector = QStringLiteral("{job=\"static\",converter=\"%1\"}").arg(address);
    // The series must be there before the stop, so that the 0 below is a change Prometheus saw.
    QVERIFY(
        waitForPrometheus([&] { return query("quorvel_converter_up" + selector).size() == 1; }));
    sims[c.host]->stop();
    QVERIFY(waitForPrometheus([&] {
        const QList<Sample> up = query("quorvel_converter_up" + selector);
        return up.size() == 1 && up.first().value == 0;
    }));
    // No wait is needed: the scrape that brought the 0 no longer had the register lines, and
    // Prometheus marks series missing from a scrape as stale, so instant queries leave them out at
    // once.
    QCOMPARE(query("quorvel_register_value" + selector).size(), 0);
    const QByteArray shown = httpGet(monitorUrl("/metrics")).body;
    // Limited to this Converter's label, since the other one still runs and shows its values.
    QVERIFY2(!shown.contains("quorvel_register_value{converter=\"" + address.toUtf8() + "\""),
             shown.constData());
    QVERIFY(shown.contains("quorvel_converter_up{converter=\"" + address.toUtf8() + "\"} 0"));

    startSim(c.host);
    QVERIFY2(sims[c.host]->port, qPrintable(sims[c.host]->errorOutput));
    QList<Sample> values;
    // All three conditions have to hold in one poll; `up` alone could be seen before both values
    // are.
    QVERIFY(waitForPrometheus([&] {
        const QList<Sample> up = query("quorvel_converter_up" + selector);
        values = query("quorvel_register_value" + selector);
        return up.size() == 1 && up.first().value == 1 && values.size() == 2;
    }));
    // Either number will do, since the order of the samples isn't fixed; which register has which
    // was checked in valuesInEachConvertersOwnOrder().
    for (const Sample &sample : values)
        QVERIFY(sample.value == double(c.code) || float(sample.value) == c.level);
}

void TestMonitorPrometheus::sigtermEndsWithinASecond()
{
    // A probe under way does not hold the end.
    QNetworkAccessManager manager;
    // The caller owns a reply. Declared after the manager, it is destroyed before it.
    std::unique_ptr<QNetworkReply> probe(manager.get(
        QNetworkRequest(QUrl(monitorUrl("/probe?target=" + OwnedLoopback::monitorHost(1))))));
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(monitor.process.processId()), SIGTERM);
    // Waits longer than the second allowed, so that a slow end is reported below with the time it
    // took.
    QVERIFY(runUntil([&] { return monitor.process.state() == QProcess::NotRunning; }, 5000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // A process ended by the signal's default action would count as CrashExit, so this asks the
    // monitor to catch SIGTERM and finish by itself.
    QCOMPARE(monitor.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.process.exitCode(), 0);
    QVERIFY2(monitor.errors.contains("quorvelctl monitor: stopped\n"), qPrintable(monitor.errors));
}

QTEST_GUILESS_MAIN(TestMonitorPrometheus)
#include "tst_monitorprometheus.moc"
