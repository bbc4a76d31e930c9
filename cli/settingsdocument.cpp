/*
 * Converts a Converter's binary settings record to a JSON document and back, and compares two such
 * documents. Reading decodes the StoredSettings datagram; writing parses the document, applies the
 * form's rules and only then encodes a record for the given software version.
 */
#include "settingsdocument.h"

#include "link/convertersettings.h"
#include "link/settingsjson.h"
#include "link/softwareversion.h"
#include "validation/formpass.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Facts about the Converter, not settings: no write changes them.
const QStringList VersionFields = {QStringLiteral("softwareVersion"),
                                   QStringLiteral("factoryResetVersion")};

// QJsonDocument takes only an array or object as its root, so the value is wrapped in an array and
// the brackets are cut off again: 5 becomes [5], then 5. Strings keep their quotes.
QString valueText(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("(none)");
    // The value as it stands in the document.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}
} // namespace

QJsonObject storedSettingsDocument(const QByteArray &storedSettings)
{
    const StoredRecord stored = decodeStoredRecord(storedSettings);
    SettingsDocument document{stored.record, stored.software, std::nullopt};
    if (Peer::carriesFactoryResetToolVersion(stored.software))
        document.factoryResetTool = stored.factoryResetTool;
    return settingsToJsonObject(document);
}

std::optional<SettingsRequest> settingsRequest(const QJsonObject &document, Peer::Version software,
                                               QStringList *problems)
{
    const std::optional<SettingsDocument> parsed =
        settingsFromJsonObject(document, nullptr, problems);
    if (!parsed)
        return std::nullopt;
    for (const FieldFault &fault : formPassFaults(formPassInput(toFormSettings(parsed->record))))
        *problems << QStringLiteral("%1: %2").arg(fault.field, fault.rule);
    // Tested after the loop so that all broken rules are listed together. The list must be empty
    // on entry, as an older entry would also reject the document.
    if (!problems->isEmpty())
        return std::nullopt;
    return SettingsRequest{encodeNewSettingsRecord(parsed->record, software),
                           addressText(parsed->record.lan1Ip)};
}

QStringList settingsDifferences(const QJsonObject &before, const QJsonObject &after)
{
    // Keys found only in `after` are appended, so added fields show up too; their old value is
    // undefined and prints as (none).
    QStringList keys = before.keys();
    for (const QString &key : after.keys())
        if (!keys.contains(key))
            keys << key;
    QStringList differences;
    for (const QString &key : keys)
        if (!VersionFields.contains(key) && before.value(key) != after.value(key))
            differences << QStringLiteral("%1: %2 -> %3")
                               .arg(key, valueText(before.value(key)), valueText(after.value(key)));
    return differences;
}
