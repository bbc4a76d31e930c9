// Feeds arbitrary bytes to the settings record codec: as a StoredSettings
// reply, re-encoded for the version it names, and as a NewSettings request
// for each layout. Nothing may read outside the datagram.
#include "link/convertersettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const StoredSettingsReply reply = decodeStoredSettings(datagram);
    const QByteArray request = encodeNewSettings(reply.settings, reply.software);
    // What was decoded goes out unchanged: the Converter's side reads back
    // the same record.
    const auto readBack = decodeNewSettings(request, reply.software);
    if (!readBack || !(*readBack == reply.settings))
        __builtin_trap();
    for (Peer::Version version : {Peer::Version{1, 3}, Peer::Version{2, 1}, Peer::Version{2, 3},
                                  Peer::Version{1, 2}})
        (void)decodeNewSettings(datagram, version);
    (void)encodeStoredSettings(reply);
    return 0;
}
