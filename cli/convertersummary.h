// The few facts that identify a Converter in a listing: its versions, its
// field-bus mode and its two LAN addresses.
#pragma once

#include "link/convertersettings.h"

#include <QJsonObject>
#include <QString>

// "2.3", or "N/A" for a version that was not reported.
QString versionText(Peer::Version version);

// The field-bus mode by name; a code outside 1 to 5 as "unknown (N)".
QString modeName(quint8 mode);

QJsonObject converterSummaryJson(const QString &address, const StoredSettingsReply &reply);
