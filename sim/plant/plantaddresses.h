// The consecutive loopback addresses of a simulated plant, one Converter on
// each. They never leave 127.0.0.0/8: the simulator serves loopback only.
#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

struct PlantAddresses {
    quint32 first = 0; // IPv4, in host order
    int count = 0;

    QHostAddress at(int n) const { return QHostAddress(first + quint32(n)); }
};

// `count` Converters from the address `first`, as --plant takes them; none,
// with the usage error, for an address outside 127.0.0.0/8, a count that is
// no number or a range that would leave 127.0.0.0/8.
std::optional<PlantAddresses> plantAddresses(const QString &first, const QString &count,
                                             QString *error);
