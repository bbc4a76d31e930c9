// What a Converter says of itself over the command link, as the monitor
// labels its values with: names as `quorvelctl get` writes them.
#pragma once

#include "modbus/byteposition.h"

#include <QByteArray>
#include <QString>

struct ConverterIdentity {
    QString station;
    QString mode;
    QString lan1Address;
    QString softwareVersion;
    QString factoryResetVersion; // empty when the software does not report it
    QString wordOrder;           // "High Word First" or "Low Word First"
    QString byteOrder;
    BytePosition order{};

    bool operator==(const ConverterIdentity &other) const;
    bool operator!=(const ConverterIdentity &other) const { return !(*this == other); }
};

// The identity in a StoredSettings reply.
ConverterIdentity identityFromStoredSettings(const QByteArray &datagram);
