// quorvelctl monitor: the plant's Converters for Prometheus. The service
// lives in monitor/; this file reads the command line and gives it the
// command link's settings reads, which only quorvelctl has.
#include "commands/commands.h"
#include "exitcode.h"
#include "interruption.h"
#include "linkclient/settingsexchange.h"
#include "linkclient/sharedcommandport.h"
#include "plant/planttargets.h"
#include "registers/descriptorfileread.h"

#ifdef QUORVEL_WITH_MQTT
#include "monitor/mqttoptions.h"
#endif

#include "monitor/listenaddress.h"
#include "monitor/monitorservice.h"

#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// Turns the command line into a MonitorSettings, runs a MonitorService on it and keeps the main
// thread in a loop until an interruption. runMonitor parses and checks the arguments first, so bad
// usage ends the command before serve sets anything up. serve installs the signal handlers, builds
// the service and the optional MQTT publisher that reads from it, and starts the service last.
// SIGHUP reaches the loop through the flag hangupSeen, and reload then hands the service new
// targets and descriptors. At the end the service is stopped before the publisher.
constexpr double ShortestPeriod = 0.1;
// SIGTERM ends the monitor within a second: the threads get this long to
// finish their reads.
constexpr int StopMs = 700;

// These objects are both what runMonitor registers with the parser and the keys by which values
// are looked up later, by reload too, so they must last as long as the run. --every and --listen
// carry defaults and can be read without asking whether they were given; --descriptors has none.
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
#ifdef QUORVEL_WITH_MQTT
    const MqttOptions mqtt{};
#endif
};

// What the run publishes besides the HTTP endpoints.
struct Publishing {
#ifdef QUORVEL_WITH_MQTT
    // Empty means that --mqtt was not given; startPublisher then makes no client.
    std::optional<MqttPublishing> mqtt;
#endif
};

// Each Converter's stored settings over a command port bound for this
// batch alone, --parallel of them asked at once.
StoredSettingsReader commandLinkReader(int timeoutMs, int parallel)
{
    // The numbers are captured by value because the returned function is called long after this
    // one has returned.
    return [timeoutMs,
            parallel](const QList<QHostAddress> &converters,
                      QString *error) -> std::optional<QList<std::optional<QByteArray>>> {
        // An empty result stands for the whole batch failing, with the reason in *error. A single
        // Converter that gives nothing leaves only its own entry empty, at the same index as its
        // address.
        SharedCommandPort port;
        if (!port.bind(error))
            return std::nullopt;
        QList<std::optional<QByteArray>> replies(converters.size());
        // The shared counter hands out the indexes: next++ gives each one to a single thread, so
        // no two threads write the same entry of replies. A thread held up by a silent Converter
        // does not hold back the others, which go on taking the next index.
        std::atomic<qsizetype> next = 0;
        const auto ask = [&] {
            for (qsizetype k = next++; k < converters.size(); k = next++)
                if (const std::unique_ptr<ConverterChannel> channel = port.open(converters.at(k)))
                    replies[k] = requestStoredSettings(*channel, converters.at(k), timeoutMs);
        };
        std::vector<std::thread> askers;
        // No more threads than Converters: with parallel 16 and 3 addresses, 3 threads start, and
        // an empty list starts none.
        for (int k = 0; k < std::min<qsizetype>(parallel, converters.size()); ++k)
            askers.emplace_back(ask);
        // The threads use port, next and replies by reference, so they must all have ended before
        // these locals go.
        for (std::thread &asker : askers)
            asker.join();
        return replies;
    };
}

// The settings the arguments give, or bad usage; with --mqtt, what to
// publish in *publishing.
Result<MonitorSettings> readSettings(const CommandParser &command, const MonitorOptions &o,
                                     Publishing *publishing)
{
    MonitorSettings settings;
    const Result<TargetAddresses> targets = o.targets.read(command, command.positional());
    if (!targets)
        return targets.failure();
    const Result<int> parallel = o.targets.readParallel(command);
    if (!parallel)
        return parallel.failure();
    // ShortestPeriod is handed over as the lower bound, the same 0.1 that the help text of --every
    // promises.
    const Result<double> every = command.number(o.every, ShortestPeriod);
    if (!every)
        return every.failure();
    // Asked before the file is read, so that a forgotten option is reported as such and not as a
    // file that cannot be opened.
    if (!command.parser.isSet(o.descriptors))
        return usageFailure(QStringLiteral("--descriptors FILE is needed"));
    QString error;
    const std::optional<ListenAddress> listen =
        parseListenAddress(command.parser.value(o.listen), &error);
    if (!listen)
        return usageFailure(error);
    const Result<QList<RegisterDescriptor>> descriptors =
        readDescriptorFile(command.parser.value(o.descriptors));
    if (!descriptors)
        return usageFailure(descriptors.failure().message);
#ifdef QUORVEL_WITH_MQTT
    const Result<std::optional<MqttPublishing>> mqtt = o.mqtt.read(command);
    if (!mqtt)
        return mqtt.failure();
    // Written only once everything before it has been accepted; on an earlier failure *publishing
    // stays as the caller made it.
    publishing->mqtt = *mqtt;
#else
    Q_UNUSED(publishing)
#endif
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
    // The mutex is shared through a pointer because the log is handed on to the service and the
    // publisher: every copy of the function must lock the same one, or lines from different
    // threads could mix. The console is held by reference and must outlive all copies.
    auto lock = std::make_shared<std::mutex>();
    return [lock, &console](const QString &line) {
        std::lock_guard guard(*lock);
        console.err << QStringLiteral("quorvelctl monitor: %1\n").arg(line);
        console.err.flush();
    };
}

// A signal handler takes no context, so the flag has to be a global. The handler does nothing but
// set it; files are read and the log is written later, in the loop of serve, since neither may be
// done inside a handler.
std::atomic<bool> hangupSeen = false;
extern "C" void noteHangup(int) { hangupSeen = true; }

// SIGHUP: the targets and the descriptor file again. When either fails the
// monitor goes on with what it had, and the log says why.
void reload(const CommandParser &command, const MonitorOptions &o, MonitorService &service,
            const MonitorLog &log)
{
    const auto notReloaded = [&](const Failure &failure) {
        log(QStringLiteral("not reloaded, still polling as before: %1").arg(failure.message));
    };
    // Both reads come before the service is touched: when the targets are fine but the descriptor
    // file is not, the old targets stay too, and the two never come from different reloads.
    // Period, listening address and MQTT settings are not read again.
    const Result<TargetAddresses> targets = o.targets.read(command, command.positional());
    if (!targets)
        return notReloaded(targets.failure());
    const Result<QList<RegisterDescriptor>> descriptors =
        readDescriptorFile(command.parser.value(o.descriptors));
    if (!descriptors)
        return notReloaded(descriptors.failure());
    service.reload(targets->addresses, *descriptors);
    log(QStringLiteral("reloaded: %1 Converter(s), %2 descriptor(s)")
            .arg(targets->addresses.size())
            .arg(descriptors->size()));
}

#ifdef QUORVEL_WITH_MQTT
// The publisher of the run, fed from the service's cache; nothing without
// --mqtt.
Result<std::unique_ptr<MqttClient>> startPublisher(const std::optional<MqttPublishing> &publishing,
                                                   MonitorService &service,
                                                   const QString &descriptorFile,
                                                   const MonitorLog &log)
{
    // Success with a null client, so the caller has to test the pointer before using it.
    if (!publishing)
        return std::unique_ptr<MqttClient>();
    const QString file = QFileInfo(descriptorFile).absoluteFilePath();
    // The client gets a function instead of data: each call asks the service for its snapshots and
    // descriptors at that moment, so a reload shows up without telling the client. The service is
    // captured by reference.
    auto client = std::make_unique<MqttClient>(
        publishing->settings, publishProfile(*publishing),
        [&service, file] {
            PlantView plant;
            plant.converters = service.snapshots(&plant.descriptors);
            plant.descriptorFile = file;
            return plant;
        },
        log);
    if (QString error; !client->start(&error))
        return Failure{ExitBadInput, error};
    // The service gets a plain pointer while ownership goes to the caller. Observing comes after a
    // successful start, so a client that failed and is destroyed here was never known to the
    // service.
    service.observe(client.get());
    return client;
}
#endif

int serve(const MonitorSettings &settings, const Publishing &publishing,
          const CommandParser &command, const MonitorOptions &o, Console &console)
{
    const MonitorLog log = errorLog(console);
    catchInterruption();
    // Installed before the service starts, because the default action of SIGHUP ends the process.
    // One that arrives during startup just sets the flag and is handled in the first round of the
    // loop.
    std::signal(SIGHUP, noteHangup);
    QString error;
#ifdef QUORVEL_WITH_MQTT
    // Declared before the service, so that it outlives the service's threads.
    std::unique_ptr<MqttClient> publisher;
#endif
    auto service =
        std::make_unique<MonitorService>(settings,
                                         commandLinkReader(settings.timeoutMs, settings.parallel),
                                         log);
#ifdef QUORVEL_WITH_MQTT
    Result<std::unique_ptr<MqttClient>> started =
        startPublisher(publishing.mqtt, *service, command.parser.value(o.descriptors), log);
    if (!started) {
        log(started.failure().message);
        return started.failure().exitCode;
    }
    // Moving the pointer does not move the client, so the address the service observes stays
    // valid.
    publisher = std::move(*started);
#else
    Q_UNUSED(publishing)
#endif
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
        // exchange clears the flag before the reload begins, so a SIGHUP that arrives while files
        // are being read causes another reload. Several within one 100 ms sleep are answered by a
        // single one.
        if (hangupSeen.exchange(false))
            reload(command, o, *service, log);
    }
    // The sleep of at most 100 ms and the 700 ms given here add up to 800 ms, which leaves some
    // room within the second.
    const bool ended = service->stop(QDeadlineTimer(StopMs));
#ifdef QUORVEL_WITH_MQTT
    if (publisher)
        publisher->stop();
#endif
    // errorLog flushes after each line, so this one is out even when _exit below skips the
    // destructors.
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
    command.parser.addOptions({options.descriptors, options.every, options.listen});
#ifdef QUORVEL_WITH_MQTT
    options.mqtt.describe(command);
#endif
    if (const Result<void> parsed = command.parse(arguments, 0, MostTargets); !parsed)
        return command.fail(parsed.failure(), console);
    // Filled by readSettings and kept apart from MonitorSettings, which carries nothing about
    // MQTT.
    Publishing publishing;
    const Result<MonitorSettings> settings = readSettings(command, options, &publishing);
    if (!settings)
        return command.fail(settings.failure(), console);
    return serve(*settings, publishing, command, options, console);
}
