// The alert rules quorvelctl monitor prints: promtool checks them and runs
// their unit tests, and the real Prometheus server, evaluating them on
// what it scrapes from the monitor, fires the Converter-down alert when a
// simulator is stopped. Binds the protocol's fixed ports.
#include "httpget.h"
#include "monitorprocess.h"

#include "tests/cli/ctlfixture.h"
#include "tests/cli/ctlrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Monitor, Prometheus and the simulated Converter each get a host number of their own, so the
// three can listen at the same time.
const QString MonitorAddress = OwnedLoopback::driftHost(210);
const QString PrometheusAddress = OwnedLoopback::driftHost(211);
const QString Converter = OwnedLoopback::driftHost(11);

// The printed rules, saved in `fixture` as rules.yml.
void saveRules(const CtlFixture &fixture)
{
    // Taking the rules from the command's own output, not from a copy in the tree, makes both
    // tests judge what the command really prints. Call this before anything is pointed at
    // rules.yml.
    const CtlResult printed = runCtl({"monitor", "--print-alert-rules"});
    QCOMPARE(printed.exitCode, 0);
    fixture.writeFile("rules.yml", printed.out.toUtf8());
}

} // namespace

// The tests share no state: each makes its own CtlFixture and fills it through saveRules(), so
// they can run alone or in either order.
class TestMonitorAlerts : public QObject
{
    Q_OBJECT

private slots:
    void promtoolPasses_data();
    void promtoolPasses();
    void converterDownFires();
};

void TestMonitorAlerts::promtoolPasses_data()
{
    QTest::addColumn<QStringList>("arguments"); // rules.yml in the fixture's folder
    // The file has to stay the last argument of a row: the test replaces that one with a path in
    // the fixture.
    QTest::newRow("check rules") << QStringList{"check", "rules", "rules.yml"};
    QTest::newRow("each alert fired and not")
        << QStringList{"test", "rules", QStringLiteral(ALERT_RULES_TEST)};
}

void TestMonitorAlerts::promtoolPasses()
{
    QFETCH(QStringList, arguments);
    CtlFixture fixture;
    saveRules(fixture);
    // The unit tests name the rules beside them.
    QFile::copy(QStringLiteral(ALERT_RULES_TEST), fixture.path("alertrules-test.yml"));
    // fileName() drops the folder, so "rules.yml" stays as it is and the source path of the unit
    // tests becomes the copy beside rules.yml. The copy's name is spelt out above, so
    // ALERT_RULES_TEST must itself end in alertrules-test.yml.
    arguments.last() = fixture.path(QFileInfo(arguments.last()).fileName());
    QProcess promtool;
    // Merged, so that a failure message shows promtool's complaint whichever stream it was written
    // to.
    promtool.setProcessChannelMode(QProcess::MergedChannels);
    promtool.start(QStringLiteral(PROMTOOL), arguments);
    // False also when promtool could not be started at all; errorString() tells that from a
    // timeout.
    QVERIFY2(promtool.waitForFinished(60000), qPrintable(promtool.errorString()));
    const QByteArray said = promtool.readAll();
    QVERIFY2(promtool.exitCode() == 0 && said.contains("SUCCESS"), said.constData());
}

// With `for:` shortened, the alert fires within seconds of the stop and
// names the station the Converter had before.
void TestMonitorAlerts::converterDownFires()
{
    // Declared before both services and therefore destroyed after them.
    CtlFixture fixture;
    saveRules(fixture);
    // Left at five minutes, the alert could not fire within the 30 s waited for below. The
    // replacement is plain text: a rule whose `for:` is written otherwise keeps its time.
    fixture.writeFile("rules.yml", fixture.readFile("rules.yml").replace("for: 5m", "for: 2s"));
    fixture.writeFile(CtlFixture::stateName(Converter),
                      "{\"mode\":\"PROFINET\",\"stationName\":\"line7\"}");
    fixture.writeFile("registers.json", registersOf(1.5f, 2));
    SimProcess &sim = fixture.startSim(Converter, {"--registers", fixture.path("registers.json")});

    // Chosen before the monitor starts, because the same ADDRESS:PORT goes to --listen and into
    // Prometheus' scrape configuration.
    const quint16 monitorPort = freePort(MonitorAddress);
    const QString monitorTarget = QStringLiteral("%1:%2").arg(MonitorAddress).arg(monitorPort);
    Service monitor;
    monitor.start(QStringLiteral(QUORVELCTL),
                  {"monitor", Converter, "--descriptors", fixture.path("registers.json"), "--every",
                   "0.2", "--timeout", "200", "--listen", monitorTarget});
    const quint16 prometheusPort = freePort(PrometheusAddress);
    const QString api =
        QStringLiteral("http://%1:%2/api/v1/").arg(PrometheusAddress).arg(prometheusPort);
    // Prometheus refuses a scrape timeout longer than the interval, hence 900ms under 1s. Its
    // default evaluation interval is a minute, which would outlast the waits of this test.
    fixture.writeFile("prometheus.yml",
                      QStringLiteral("global: {scrape_interval: 1s, scrape_timeout: 900ms, "
                                     "evaluation_interval: 1s}\n"
                                     "rule_files: ['%1']\n"
                                     "scrape_configs:\n"
                                     "  - job_name: quorvel\n"
                                     "    static_configs: [{targets: ['%2']}]\n")
                          .arg(fixture.path("rules.yml"), monitorTarget)
                          .toUtf8());
    QDir(fixture.path("tsdb")).mkpath(".");
    Service prometheus;
    prometheus.start(
        QStringLiteral(PROMETHEUS),
        {"--config.file=" + fixture.path("prometheus.yml"),
         "--storage.tsdb.path=" + fixture.path("tsdb"),
         QStringLiteral("--web.listen-address=%1:%2").arg(PrometheusAddress).arg(prometheusPort)});
    // The simulator may be stopped only after Prometheus has stored the station: the alert can
    // take "line7" from nowhere but an earlier scrape.
    const auto stationSeen = [&] {
        return httpGet(api + "query?query=quorvel_converter_info", {}, 1000)
            .body.contains("\"station\":\"line7\"");
    };
    QVERIFY2(runUntil(stationSeen, 30000, 200),
             qPrintable(QStringLiteral("prometheus (%1): %2\nmonitor: %3")
                            .arg(QStringLiteral(PROMETHEUS), prometheus.errors, monitor.errors)));

    sim.stop();
    QJsonObject fired;
    // The condition also collects the result: `fired` keeps the labels found by the poll that
    // ended the wait.
    QVERIFY2(runUntil(
                 [&] {
                     // An empty or unreadable answer becomes an empty array here, so a failed
                     // request just means another poll. The list also holds pending alerts, which
                     // is why the state is looked at.
                     const QJsonArray alerts =
                         QJsonDocument::fromJson(httpGet(api + "alerts", {}, 1000).body)
                             .object()["data"]
                             .toObject()["alerts"]
                             .toArray();
                     for (const QJsonValue &alert : alerts)
                         if (alert["state"] == QLatin1String("firing"))
                             fired = alert["labels"].toObject();
                     return !fired.isEmpty();
                 },
                 30000, 200),
             qPrintable(prometheus.errors));
    QCOMPARE(fired["alertname"].toString(), "QuorvelConverterDown");
    QCOMPARE(fired["converter"].toString(), Converter);
    QCOMPARE(fired["station"].toString(), "line7");
}

QTEST_GUILESS_MAIN(TestMonitorAlerts)
#include "tst_monitoralerts.moc"
