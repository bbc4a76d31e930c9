#include "settings/configurationfile.h"

#include "boundedinput.h"
#include "standardstream.h"

#include "link/settingsdocument.h"
#include "link/settingsjson.h"

std::optional<QJsonObject> readConfigurationObject(const QString &fileName, QStringList *errors)
{
    QString error;
    const std::optional<QByteArray> text =
        readBoundedInput(fileName, InputCap::ConfigurationMegabytes, &error);
    if (!text) {
        errors->append(error);
        return std::nullopt;
    }
    QStringList problems;
    const std::optional<QJsonObject> document = jsonObjectFromText(*text, &problems);
    for (const QString &problem : problems)
        errors->append(QStringLiteral("%1: %2").arg(inputName(fileName), problem));
    return document;
}

std::optional<QJsonObject> readConfigurationFile(const QString &fileName, QStringList *errors)
{
    const std::optional<QJsonObject> document = readConfigurationObject(fileName, errors);
    if (!document)
        return std::nullopt;
    QJsonObject fields = *document;
    fields.remove(BackupMemberKey);
    // Defaults stand in for what the file lacks: only what it holds is judged.
    const SettingsRecord defaults{};
    QStringList problems;
    settingsFromJsonObject(fields, &defaults, &problems);
    for (const QString &problem : problems)
        errors->append(QStringLiteral("%1: %2").arg(inputName(fileName), problem));
    return problems.isEmpty() ? document : std::nullopt;
}
