// Feeds arbitrary bytes to the settings record codec: as a StoredSettings
// reply, re-encoded for the version it names, through the JSON mapping, and
// as a NewSettings request for each layout. Nothing may read outside the
// datagram.
#include "link/convertersettings.h"
#include "link/settingsjson.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const StoredSettingsReply reply = decodeStoredSettings(datagram);
    const QByteArray request = encodeNewSettings(reply.settings, reply.software);
    // What was decoded goes out unchanged: the Converter's side reads back
    // the same record.
    const auto readBack = decodeNewSettingsRecord(request, reply.software);
    if (!readBack || !(toFormSettings(*readBack) == reply.settings))
        __builtin_trap();
    // The JSON document keeps every byte of the record.
    const StoredRecord stored = decodeStoredRecord(datagram);
    QStringList errors;
    const auto document =
        settingsFromJson(settingsToJson({stored.record, {}, {}}), nullptr, &errors);
    if (!document || document->record != stored.record)
        __builtin_trap();
    for (Peer::Version version :
         {Peer::Version{1, 3}, Peer::Version{2, 1}, Peer::Version{2, 3}, Peer::Version{1, 2}})
        (void)decodeNewSettingsRecord(datagram, version);
    (void)encodeStoredRecord(stored);
    return 0;
}
