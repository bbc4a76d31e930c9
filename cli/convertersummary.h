// The few facts that identify a Converter in a listing: its versions, its
// field-bus mode and its two LAN addresses, taken from its settings document.
#pragma once

#include <QJsonObject>
#include <QString>

// address, softwareVersion, factoryResetVersion (null when the Converter
// reports none), mode, lan1Ip and lan2Ip, as the settings document has them.
QJsonObject converterSummary(const QString &address, const QJsonObject &document);
