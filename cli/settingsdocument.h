// The configuration as quorvelctl shows, stores and checks it: the JSON
// document of a Converter's settings record, the NewSettings request made
// from such a document, and the window's validation rules applied to it.
#pragma once

#include "link/peercontract.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The document of a StoredSettings reply: every field, the versions too.
QJsonObject storedSettingsDocument(const QByteArray &storedSettings);

struct SettingsRequest {
    QByteArray newSettings; // the whole NewSettings datagram
    QString lan1Ip;         // where the Converter answers once it has restarted
};

// The request for a Converter running `software`, or nothing with the reasons
// (file, field and rule) in *problems: a field that is missing, of the wrong
// type or out of range, and every rule of the window's validation pass that
// the configuration breaks.
std::optional<SettingsRequest> settingsRequest(const QJsonObject &document, Peer::Version software,
                                               QStringList *problems);

// "field: old → new" for every field whose value differs; the versions,
// which no write changes, are left out.
QStringList settingsDifferences(const QJsonObject &before, const QJsonObject &after);
