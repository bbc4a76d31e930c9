/*
 * Turns one StoredSettings datagram into the texts the monitor labels values with and the byte
 * position it decodes them by. The texts come from the record's JSON form, while the byte position
 * comes from the raw order codes, so decoding does not depend on how a code is worded.
 */
#include "monitor/converteridentity.h"

#include "link/settingsjson.h"
#include "link/softwareversion.h"

#include <QJsonObject>
#include <QVariant>

namespace {

// A named code as its name, an unnamed one as its number.
QString field(const QJsonObject &settings, const char *key)
{
    // QJsonValue::toString() gives an empty string for a number, hence the way through QVariant. A
    // missing key still ends as an empty string.
    return settings.value(QLatin1String(key)).toVariant().toString();
}

// One negative part is enough: 2 and -1 leave factoryResetVersion empty.
bool isReported(Peer::Version v) { return v.major >= 0 && v.minor >= 0; }

} // namespace

bool ConverterIdentity::operator==(const ConverterIdentity &other) const
{
    // A field added to the struct must be added here too, or identities differing in it alone
    // compare equal.
    return station == other.station && mode == other.mode && lan1Address == other.lan1Address
           && softwareVersion == other.softwareVersion
           && factoryResetVersion == other.factoryResetVersion && wordOrder == other.wordOrder
           && byteOrder == other.byteOrder && order == other.order;
}

ConverterIdentity identityFromStoredSettings(const QByteArray &datagram)
{
    const StoredRecord stored = decodeStoredRecord(datagram);
    const QJsonObject settings = settingsToJsonObject({stored.record, {}, {}});
    ConverterIdentity identity;
    identity.station = field(settings, "stationName");
    identity.mode = field(settings, "mode");
    identity.lan1Address = field(settings, "lan1Ip");
    identity.softwareVersion = Peer::versionText(stored.software);
    if (isReported(stored.factoryResetTool))
        identity.factoryResetVersion = Peer::versionText(stored.factoryResetTool);
    identity.wordOrder = field(settings, "wordOrder");
    identity.byteOrder = field(settings, "byteOrder");
    identity.order = bytePositionFor(stored.record.wordOrder == 1, stored.record.byteOrder == 1);
    return identity;
}
