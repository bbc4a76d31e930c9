/*
 * Turns the two --plant arguments into a checked address range. The address and the count are
 * checked before the range's end, which is worked out from both. The first check to fail writes
 * its message to `error` and returns nullopt.
 */
#include "plant/plantaddresses.h"

namespace {
constexpr quint32 LoopbackNetwork = 0x7f000000; // 127.0.0.0/8
constexpr quint32 LoopbackMask = 0xff000000;
constexpr quint32 LoopbackSize = 0x01000000;

bool isLoopback(quint32 address) { return (address & LoopbackMask) == LoopbackNetwork; }
} // namespace

std::optional<PlantAddresses> plantAddresses(const QString &first, const QString &count,
                                             QString *error)
{
    const QHostAddress firstAddress(first);
    // A string that is no IP address leaves the protocol unknown, so it is refused here as an IPv6
    // address is.
    if (firstAddress.protocol() != QAbstractSocket::IPv4Protocol
        || !isLoopback(firstAddress.toIPv4Address())) {
        *error = QStringLiteral("--plant needs a first address in 127.0.0.0/8, not \"%1\": the "
                                "simulator listens on loopback only")
                     .arg(first);
        return std::nullopt;
    }
    if (count.isEmpty()) {
        *error = QStringLiteral("--plant needs the number of Converters after its first address, "
                                "as in --plant 127.0.102.1 250");
        return std::nullopt;
    }
    bool ok = false;
    const uint converters = count.toUInt(&ok, 10);
    // toUInt clears ok for letters, a minus sign or overflow. The upper bound of 2^24 also keeps
    // the conversion to int below exact.
    if (!ok || converters < 1 || converters > LoopbackSize) {
        *error = QStringLiteral("--plant needs a number of Converters from 1 to %1, not \"%2\"")
                     .arg(LoopbackSize)
                     .arg(count);
        return std::nullopt;
    }
    const PlantAddresses plant{firstAddress.toIPv4Address(), int(converters)};
    // At most 2^24 past a 127.x address: no wrap past 255.255.255.255.
    if (!isLoopback(plant.first + (converters - 1))) {
        *error = QStringLiteral("--plant: %1 Converters from %2 would reach %3, outside "
                                "127.0.0.0/8: the simulator listens on loopback only")
                     .arg(converters)
                     .arg(first, plant.at(plant.count - 1).toString());
        return std::nullopt;
    }
    return plant;
}
