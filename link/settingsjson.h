// The settings record as a JSON document that people read and edit: field
// names as the record names them, addresses as dotted text, orders, mode,
// parity and interface by name, other values as numbers. Lossless: a code
// without a name stays a number, so a record read from a Converter comes back
// byte for byte. Used by the simulator's state file and by quorvelctl.
#pragma once

#include "settingsrecord.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

struct SettingsDocument {
    SettingsRecord record;
    // Written when known; a reader takes them as information only, since the
    // Converter's own version decides the layout.
    std::optional<Peer::Version> software;
    std::optional<Peer::Version> factoryResetTool;
};

// The document's members that are facts about the Converter, not settings:
// no write changes them.
inline const QLatin1String SoftwareVersionKey("softwareVersion");
inline const QLatin1String FactoryResetVersionKey("factoryResetVersion");
bool isVersionKey(const QString &key);

QJsonObject settingsToJsonObject(const SettingsDocument &document);
QByteArray settingsToJson(const SettingsDocument &document);

// Fields missing from the document take their value from `defaults`, or are
// errors without it. Every error names its field and the rule it breaks
// ("mode: must be one of ..."); all of them are reported, not only the first.
std::optional<SettingsDocument> settingsFromJsonObject(const QJsonObject &object,
                                                       const SettingsRecord *defaults,
                                                       QStringList *errors);
// The one JSON object a configuration file holds; anything else, a key given
// twice included, is an error.
std::optional<QJsonObject> jsonObjectFromText(const QByteArray &json, QStringList *errors);
std::optional<SettingsDocument>
settingsFromJson(const QByteArray &json, const SettingsRecord *defaults, QStringList *errors);
