// converter-sim: a Converter on the command link, for tests and demonstrations.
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
// - CommandServer: the UDP socket, one log line per datagram, replies to the
//   reply port (50026 unless --reply-port says otherwise) at the sender's
//   address, and the fault plan (drop / duplicate / delay by request kind,
//   wrong finish tag), applied to every reply whatever service produced it.
// - ConverterSim: builds all of the above from SimOptions; other endpoints
//   (a Modbus TCP server) are further members started in start().
// CommandServer serves on a thread of its own, waiting in a blocking receive
// as the Converter's firmware does, so that a file transfer's lock step pays
// for no event loop on this side; everything else, the Modbus server among
// it, runs in the Qt event loop. The two share only the committed
// configuration, which SettingsStore guards.
#include "convertersim.h"
#include "endpointtext.h"
#include "simoptions.h"

#include <QCoreApplication>

#include <cstdio>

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

    ConverterSim sim(parsed.options);
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "converter-sim: %s\n", qUtf8Printable(error));
        return 1;
    }
    // Always printed, so that a caller that asked for port 0 learns the port.
    std::fprintf(
        stderr,
        "converter-sim: listening on %s, Modbus TCP port %u (0: none), software %d.%d, state %s\n",
        qUtf8Printable(endpointText(parsed.options.bindAddress, sim.commandPort())),
        unsigned(parsed.options.modbusPort), parsed.options.software.major,
        parsed.options.software.minor, qUtf8Printable(parsed.options.stateFile));
    std::fflush(stderr);
    return app.exec();
}
