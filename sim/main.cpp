// converter-sim: a Converter on the command link, or a plant of them, for
// tests and demonstrations.
//
// How it is built, for whoever extends it:
// - simoptions.{h,cpp}: every option, parsed in one place into SimOptions.
//   Add a field there and one QCommandLineOption.
// - CommandDispatcher: maps a request kind to a handler returning a
//   HandlerResult (a log note and an optional reply). It knows no kinds itself.
// - Services own the behaviour of a group of kinds and register their handlers
//   in registerWith(): SettingsService (SettingsRequest, NewSettings),
//   FileTransferService (FileTransferStart, FileData, FileTransferEnd).
// - CommitService answers Finish: with the right tag it commits the one
//   operation that a service last acknowledged in full and handed in with
//   readyToCommit() (SettingsService its new settings, FileTransferService a
//   file received to its end), and replies FinishAck only when that commit
//   succeeded. Services begin each new operation with beginOperation(), which
//   drops what any service still holds (its addDiscardStep()).
// - CommandServer: the UDP sockets, one log line per datagram, replies to the
//   reply port (50026 unless --reply-port says otherwise) at the sender's
//   address, and the fault plan (drop / duplicate / delay by request kind,
//   wrong finish tag), applied to every reply whatever service produced it.
// - ConverterSim: builds all of the above from SimOptions and binds its
//   command socket on a CommandServer; other endpoints (a Modbus TCP server,
//   modbus/) are further members started in start().
// - plant/ConverterPlant (--plant): many ConverterSims on consecutive
//   loopback addresses, their command sockets spread over a few
//   CommandServers.
// CommandServer serves on a thread of its own, waiting in a blocking wait as
// the Converter's firmware does, so that a file transfer's lock step pays for
// no event loop on this side; everything else, the Modbus servers among it,
// runs in the Qt event loop. The two share only the committed configuration,
// which SettingsStore guards.
#include "commandserver.h"
#include "convertersim.h"
#include "endpointtext.h"
#include "plant/converterplant.h"
#include "simoptions.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>

namespace {
// Starts what `start` starts and serves until the process is ended; the line
// of `listening` is always printed, so that a caller that asked for port 0
// learns the port.
int serve(const std::function<bool(QString *)> &start, const std::function<QString()> &listening)
{
    QString error;
    if (!start(&error)) {
        std::fprintf(stderr, "converter-sim: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::fprintf(stderr, "converter-sim: %s\n", qUtf8Printable(listening()));
    std::fflush(stderr);
    return QCoreApplication::exec();
}

QString modbusAndSoftware(const SimOptions &options)
{
    return QStringLiteral("Modbus TCP port %1 (0: none), software %2.%3")
        .arg(options.modbusPort)
        .arg(options.software.major)
        .arg(options.software.minor);
}

int serveOne(const SimOptions &options)
{
    ConverterSim sim(options);
    CommandServer server(options.replyPort, options.faults, options.quiet);
    return serve(
        [&](QString *error) {
            if (!sim.start(server, error))
                return false;
            server.start();
            return true;
        },
        [&] {
            return QStringLiteral("listening on %1, %2, state %3")
                .arg(endpointText(options.bindAddress, sim.commandPort()),
                     modbusAndSoftware(options), options.stateFile);
        });
}

int servePlant(const SimOptions &options)
{
    ConverterPlant plant(options);
    const PlantAddresses &addresses = *options.plant;
    return serve([&](QString *error) { return plant.start(error); },
                 [&] {
                     return QStringLiteral("plant of %1 Converters listening on %2 to %3, %4, "
                                           "states in %5")
                         .arg(addresses.count)
                         .arg(endpointText(addresses.at(0), options.commandPort),
                              endpointText(addresses.at(addresses.count - 1), options.commandPort),
                              modbusAndSoftware(options), options.stateDirectory);
                 });
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("converter-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));

    const ParsedOptions parsed = parseSimOptions(QCoreApplication::arguments());
    if (parsed.helpShown) {
        std::fputs(qUtf8Printable(parsed.helpText), stdout);
        return 0;
    }
    if (parsed.versionShown) {
        std::printf("converter-sim %s\n", QUORVEL_VERSION);
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "converter-sim: %s\nTry converter-sim --help.\n",
                     qUtf8Printable(parsed.error));
        return 2;
    }
    return parsed.options.plant ? servePlant(parsed.options) : serveOne(parsed.options);
}
