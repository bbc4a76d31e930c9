// quorvelctl monitor: the plant's Converters for Prometheus. The service
// lives in monitor/; this file reads the command line and gives it the
// command link's settings reads, which only quorvelctl has.
#include "commands/commands.h"
#include "drift/expectedconfigurations.h"
#include "exitcode.h"
#include "interruption.h"
#include "linkclient/settingsexchange.h"
#include "linkclient/sharedcommandport.h"
#include "plant/planttargets.h"
#include "registers/descriptorfileread.h"

#include "monitor/alertrules.h"
#include "monitor/listenaddress.h"
#include "monitor/monitorservice.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr double ShortestPeriod = 0.1;
// SIGTERM ends the monitor within a second: the threads get this long to
// finish their reads.
constexpr int StopMs = 700;

struct MonitorOptions {
    const TargetOptions targets{};
    const QCommandLineOption descriptors{QStringLiteral("descriptors"),
                                         QStringLiteral("The register descriptor file."),
                                         QStringLiteral("FILE")};
    const QCommandLineOption every{QStringLiteral("every"),
                                   QStringLiteral("Read every Converter every S seconds (default "
                                                  "5, at least 0.1)."),
                                   QStringLiteral("S"), QStringLiteral("5")};
    const QCommandLineOption listen{QStringLiteral("listen"),
                                    QStringLiteral(
                                        "Serve HTTP on ADDRESS:PORT (default 127.0.0.1:%1).")
                                        .arg(DefaultMonitorPort),
                                    QStringLiteral("ADDRESS:PORT"),
                                    QStringLiteral("127.0.0.1:%1").arg(DefaultMonitorPort)};
    const QCommandLineOption expected{
        QStringLiteral("expected"),
        QStringLiteral("Compare each Converter with its configuration in PATH: a folder of "
                       "backups (or a history repository), or a deploy template with "
                       "--expected-table."),
        QStringLiteral("PATH")};
    const QCommandLineOption expectedTable{
        QStringLiteral("expected-table"),
        QStringLiteral("The deploy table that goes with the template --expected names."),
        QStringLiteral("TABLE")};
    const QCommandLineOption printAlertRules{
        QStringLiteral("print-alert-rules"),
        QStringLiteral("Write Prometheus alerting rules for these metrics to standard output and "
                       "exit.")};
};

// Each Converter's expected configuration; none without --expected.
std::optional<ExpectedConfigurations> readExpected(const CommandParser &command,
                                                   const MonitorOptions &o, QString *error)
{
    if (!command.parser.isSet(o.expected))
        return ExpectedConfigurations();
    QStringList errors;
    std::optional<ExpectedConfigurations> expected =
        readExpectedConfigurations(command.parser.value(o.expected),
                                   command.parser.value(o.expectedTable), &errors);
    *error = errors.join(QStringLiteral("; "));
    return expected;
}

// Each Converter's stored settings over a command port bound for this
// batch alone, --parallel of them asked at once.
StoredSettingsReader commandLinkReader(int timeoutMs, int parallel)
{
    return [timeoutMs,
            parallel](const QList<QHostAddress> &converters,
                      QString *error) -> std::optional<QList<std::optional<QByteArray>>> {
        SharedCommandPort port;
        if (!port.bind(error))
            return std::nullopt;
        QList<std::optional<QByteArray>> replies(converters.size());
        std::atomic<qsizetype> next = 0;
        const auto ask = [&] {
            for (qsizetype k = next++; k < converters.size(); k = next++)
                if (const std::unique_ptr<ConverterChannel> channel = port.open(converters.at(k)))
                    replies[k] = requestStoredSettings(*channel, converters.at(k), timeoutMs);
        };
        std::vector<std::thread> askers;
        for (int k = 0; k < std::min<qsizetype>(parallel, converters.size()); ++k)
            askers.emplace_back(ask);
        for (std::thread &asker : askers)
            asker.join();
        return replies;
    };
}

// The settings the arguments give; nothing after the usage error.
std::optional<MonitorSettings> readSettings(const CommandParser &command, const MonitorOptions &o,
                                            Console &console)
{
    MonitorSettings settings;
    const std::optional<TargetAddresses> targets =
        o.targets.read(command, command.positional(), console);
    const std::optional<int> parallel =
        targets ? o.targets.readParallel(command, console) : std::nullopt;
    const std::optional<double> every =
        parallel ? command.number(o.every, ShortestPeriod, console) : std::nullopt;
    if (!every)
        return std::nullopt;
    if (!command.parser.isSet(o.descriptors)) {
        usageError(console, command.commandName(), QStringLiteral("--descriptors FILE is needed"));
        return std::nullopt;
    }
    QString error;
    const std::optional<ListenAddress> listen =
        parseListenAddress(command.parser.value(o.listen), &error);
    if (!listen) {
        usageError(console, command.commandName(), error);
        return std::nullopt;
    }
    const std::optional<QList<RegisterDescriptor>> descriptors =
        readDescriptorFile(command.parser.value(o.descriptors), &error);
    const std::optional<ExpectedConfigurations> expected =
        descriptors ? readExpected(command, o, &error) : std::nullopt;
    if (!expected) {
        usageError(console, command.commandName(), error);
        return std::nullopt;
    }
    settings.expected = *expected;
    settings.targets = targets->addresses;
    settings.parallel = *parallel;
    settings.everySeconds = *every;
    settings.timeoutMs = command.timeoutMs();
    settings.descriptors = *descriptors;
    settings.listenAddress = listen->address;
    settings.listenPort = listen->port;
    return settings;
}

// One line per event on the error stream, from any thread.
MonitorLog errorLog(Console &console)
{
    auto lock = std::make_shared<std::mutex>();
    return [lock, &console](const QString &line) {
        std::lock_guard guard(*lock);
        console.err << QStringLiteral("quorvelctl monitor: %1\n").arg(line);
        console.err.flush();
    };
}

std::atomic<bool> hangupSeen = false;
extern "C" void noteHangup(int) { hangupSeen = true; }

// SIGHUP: the targets, the descriptor file and the expected configurations
// again. When any fails the monitor goes on with what it had, and the log
// says why.
void reload(const CommandParser &command, const MonitorOptions &o, MonitorService &service,
            const MonitorLog &log)
{
    QString said;
    QTextStream stream(&said);
    Console quiet{stream, stream};
    QString error;
    const std::optional<TargetAddresses> targets =
        o.targets.read(command, command.positional(), quiet);
    const std::optional<QList<RegisterDescriptor>> descriptors =
        targets ? readDescriptorFile(command.parser.value(o.descriptors), &error) : std::nullopt;
    const std::optional<ExpectedConfigurations> expected =
        descriptors ? readExpected(command, o, &error) : std::nullopt;
    if (!expected) {
        stream.flush();
        const QString reason =
            targets ? error
                    : said.section(QLatin1Char('\n'), 0, 0)
                          .remove(QStringLiteral("quorvelctl %1: ").arg(command.commandName()));
        log(QStringLiteral("not reloaded, still polling as before: %1").arg(reason));
        return;
    }
    service.reload(targets->addresses, *descriptors, *expected);
    log(QStringLiteral("reloaded: %1 Converter(s), %2 descriptor(s)")
            .arg(targets->addresses.size())
            .arg(descriptors->size()));
}

int serve(const MonitorSettings &settings, const CommandParser &command, const MonitorOptions &o,
          Console &console)
{
    const MonitorLog log = errorLog(console);
    catchInterruption();
    std::signal(SIGHUP, noteHangup);
    auto service =
        std::make_unique<MonitorService>(settings,
                                         commandLinkReader(settings.timeoutMs, settings.parallel),
                                         log);
    QString error;
    if (!service->start(&error)) {
        log(QStringLiteral("cannot listen on %1:%2: %3")
                .arg(settings.listenAddress.toString())
                .arg(settings.listenPort)
                .arg(error));
        return ExitRefused;
    }
    log(QStringLiteral("listening on %1:%2, %3 Converter(s) every %4 s")
            .arg(settings.listenAddress.toString())
            .arg(settings.listenPort)
            .arg(settings.targets.size())
            .arg(settings.everySeconds));
    while (!interrupted()) {
        sleepUnlessInterrupted(100);
        if (hangupSeen.exchange(false))
            reload(command, o, *service, log);
    }
    const bool ended = service->stop(QDeadlineTimer(StopMs));
    log(QStringLiteral("stopped"));
    // A read of a silent Converter cannot be cut short, and the monitor
    // keeps nothing that its end could lose: it does not wait for one.
    if (!ended)
        ::_exit(ExitDone);
    return ExitDone;
}

} // namespace

int runMonitor(const QStringList &arguments, Console &console)
{
    CommandParser command(
        QStringLiteral("monitor [options] [TARGET...] --descriptors FILE"),
        QStringLiteral("Polls the registers of every Converter at the targets every S seconds and\n"
                       "serves them to Prometheus over HTTP until stopped: /metrics (all from the\n"
                       "cache), /probe?target=ADDRESS (one read now), /sd (service discovery), /.\n"
                       "Each Converter's values are decoded in its own word and byte order, read\n"
                       "with its identity over the command link, which is bound only while read.\n"
                       "A TARGET is an address or a range in CIDR form (at most /22)."));
    const MonitorOptions options;
    command.parser.addPositionalArgument(QStringLiteral("TARGET"),
                                         QStringLiteral("A Converter's address or a range."),
                                         QStringLiteral("[TARGET...]"));
    options.targets.describe(command);
    command.parser.addOptions({options.descriptors, options.every, options.listen, options.expected,
                               options.expectedTable, options.printAlertRules});
    if (const auto stop = command.parse(arguments, 0, MostTargets, console))
        return *stop;
    if (command.parser.isSet(options.printAlertRules)) {
        console.out << QString::fromUtf8(monitorAlertRules());
        return ExitDone;
    }
    if (command.parser.isSet(options.expectedTable) && !command.parser.isSet(options.expected))
        return usageError(console, command.commandName(),
                          QStringLiteral("--expected-table TABLE needs --expected TEMPLATE"));
    const std::optional<MonitorSettings> settings = readSettings(command, options, console);
    if (!settings)
        return ExitBadInput;
    return serve(*settings, command, options, console);
}
