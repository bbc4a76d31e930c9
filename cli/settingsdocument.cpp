#include "settingsdocument.h"

#include "link/convertersettings.h"
#include "settingsjson.h"
#include "validation/formpass.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QStringList VersionFields = {QStringLiteral("softwareVersion"), QStringLiteral("factoryResetVersion")};

QString versionText(Peer::Version v)
{
    return QStringLiteral("%1.%2").arg(v.major).arg(v.minor);
}

QString valueText(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("(none)");
    if (value.isString())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}
} // namespace

QJsonObject storedSettingsDocument(const QByteArray &storedSettings)
{
    const StoredSettingsReply reply = decodeStoredSettings(storedSettings);
    QJsonObject document = QJsonDocument::fromJson(settingsToJson(reply.settings)).object();
    document.insert(VersionFields.at(0), versionText(reply.software));
    document.insert(VersionFields.at(1), versionText(reply.factoryResetTool));
    return document;
}

std::optional<SettingsRequest> settingsRequest(const QJsonObject &document, Peer::Version software,
                                               QStringList *problems)
{
    QJsonObject fields = document;
    for (const QString &version : VersionFields)
        fields.remove(version);
    QString error;
    const std::optional<ConverterSettings> settings =
        settingsFromJson(QJsonDocument(fields).toJson(), ConverterSettings(), &error);
    if (!settings) {
        *problems << error;
        return std::nullopt;
    }
    for (const FieldFault &fault : formPassFaults(formPassInput(*settings)))
        *problems << QStringLiteral("%1: %2").arg(fault.field, fault.rule);
    if (!problems->isEmpty())
        return std::nullopt;
    return SettingsRequest{encodeNewSettings(*settings, software), settings->lan1Ip};
}

QStringList settingsDifferences(const QJsonObject &before, const QJsonObject &after)
{
    QStringList keys = before.keys();
    for (const QString &key : after.keys())
        if (!keys.contains(key))
            keys << key;
    QStringList differences;
    for (const QString &key : keys)
        if (!VersionFields.contains(key) && before.value(key) != after.value(key))
            differences << QStringLiteral("%1: %2 -> %3").arg(key, valueText(before.value(key)), valueText(after.value(key)));
    return differences;
}
