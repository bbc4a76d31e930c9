#include "backup/backupfolder.h"

#include "backup/backupfile.h"
#include "configurationread.h"

#include "link/settingsdocument.h"
#include "link/settingsjson.h"

#include <QDir>

namespace {

// The document of one backup file; nothing after its faults.
std::optional<QJsonObject> readBackup(const QString &fileName, QStringList *errors)
{
    std::optional<QJsonObject> document = readConfigurationObject(fileName, errors);
    if (!document)
        return std::nullopt;
    QJsonObject fields = *document;
    fields.remove(BackupMemberKey);
    QStringList problems;
    if (settingsFromJsonObject(fields, nullptr, &problems))
        return document;
    for (const QString &problem : problems)
        errors->append(QStringLiteral("%1: %2").arg(fileName, problem));
    return std::nullopt;
}

} // namespace

std::optional<QHash<QHostAddress, QJsonObject>> readBackupFolder(const QString &folder,
                                                                 QStringList *errors)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        errors->append(QStringLiteral("%1: no such folder").arg(folder));
        return std::nullopt;
    }
    QHash<QHostAddress, QJsonObject> documents;
    QHash<QHostAddress, QString> fileOf;
    const qsizetype faultsBefore = errors->size();
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString fileName = dir.filePath(name);
        const std::optional<QHostAddress> address = backupFileAddress(name);
        if (!address) {
            errors->append(
                QStringLiteral("%1: not named ADDRESS.json or ADDRESS_STATION.json").arg(fileName));
            continue;
        }
        if (fileOf.contains(*address)) {
            errors->append(QStringLiteral("%1: a second backup of %2, beside %3")
                               .arg(fileName, address->toString(), fileOf.value(*address)));
            continue;
        }
        fileOf.insert(*address, fileName);
        if (const std::optional<QJsonObject> document = readBackup(fileName, errors))
            documents.insert(*address, *document);
    }
    if (documents.isEmpty() && errors->size() == faultsBefore)
        errors->append(QStringLiteral("%1: holds no backup file").arg(folder));
    if (errors->size() > faultsBefore)
        return std::nullopt;
    return documents;
}
