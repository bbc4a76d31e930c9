// The few facts that identify a Converter in a listing: its versions, its
// field-bus mode and its two LAN addresses, taken from its settings document;
// the long listing adds what a field-bus master must match.
#pragma once

#include <QJsonObject>
#include <QString>

enum class Listing {
    Short,
    Long
};

// address, softwareVersion, factoryResetVersion (null when the Converter
// reports none), mode, lan1Ip and lan2Ip, as the settings document has them;
// the long listing adds slaveId, wordOrder, byteOrder and stationName (null on
// software without one).
QJsonObject converterSummary(const QString &address, const QJsonObject &document, Listing listing);
