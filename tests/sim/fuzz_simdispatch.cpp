// Drives the simulated Converter's request handling with arbitrary datagram
// sequences, without the socket. The first byte picks the software version;
// the rest is a series of datagrams, each preceded by its length byte.
#include "commanddispatcher.h"
#include "commitservice.h"
#include "filetransferservice.h"
#include "settingsservice.h"
#include "settingsstore.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
constexpr Peer::Version Versions[] = {{1, 3}, {2, 1}, {2, 3}, {2, 0}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return -1;
    // Removed again when the fuzzer exits.
    static const QTemporaryDir scratch;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    SettingsStore store(scratch.filePath(QStringLiteral("state.json")));
    QString error;
    if (!store.load(&error))
        qFatal("%s", qPrintable(error));
    CommandDispatcher dispatcher;
    CommitService commits;
    SettingsService settings(store, Versions[quint8(input.at(0)) % std::size(Versions)], {1, 0});
    FileTransferService files(scratch.path());
    settings.registerWith(dispatcher, commits);
    files.registerWith(dispatcher, commits);
    commits.registerWith(dispatcher);

    for (int at = 1; at < input.size();) {
        const int length = quint8(input.at(at));
        const QByteArray request = input.mid(at + 1, length);
        at += 1 + length;
        const HandlerResult result = dispatcher.dispatch(request);
        if (result.reply && result.reply->isEmpty())
            __builtin_trap();
    }
    return 0;
}
