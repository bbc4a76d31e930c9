#include "settings/configurationfile.h"

#include "boundedinput.h"
#include "standardstream.h"

#include "link/settingsdocument.h"
#include "link/settingsjson.h"

std::optional<QJsonObject> readConfigurationFile(const QString &fileName, QStringList *errors)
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
    if (document) {
        QJsonObject fields = *document;
        fields.remove(BackupMemberKey);
        // Defaults stand in for what the file lacks: only what it holds is judged.
        const SettingsRecord defaults{};
        settingsFromJsonObject(fields, &defaults, &problems);
    }
    for (const QString &problem : problems)
        errors->append(QStringLiteral("%1: %2").arg(inputName(fileName), problem));
    return problems.isEmpty() ? document : std::nullopt;
}
