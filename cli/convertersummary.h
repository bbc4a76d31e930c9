// The few facts that identify a Converter in a listing: its versions, its
// field-bus mode and its two LAN addresses, taken from its settings document.
#pragma once

#include <QJsonObject>
#include <QString>

// address, softwareVersion, factoryResetVersion ("N/A" when the Converter
// reports none), mode, lan1Ip and lan2Ip, all as text.
QJsonObject converterSummary(const QString &address, const QJsonObject &document);
