/*
 * Reads a folder of backups into one document per address, all or nothing. The loop carries on
 * past a bad file so that one call reports every fault, and the result is given only if none was
 * added.
 */
#include "backup/backupfolder.h"

#include "backup/backupfile.h"
#include "settings/configurationfile.h"

#include <QDir>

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
    // The caller's list may already hold messages, so only its growth counts as a fault of this
    // folder.
    const qsizetype faultsBefore = errors->size();
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString fileName = dir.filePath(name);
        const std::optional<QHostAddress> address = backupFileAddress(name);
        if (!address) {
            errors->append(
                QStringLiteral("%1: not named ADDRESS.json or ADDRESS_STATION.json").arg(fileName));
            continue;
        }
        // ADDRESS.json and ADDRESS_STATION.json name the same Converter; sorting by name settles
        // which is reported as the second.
        if (fileOf.contains(*address)) {
            errors->append(QStringLiteral("%1: a second backup of %2, beside %3")
                               .arg(fileName, address->toString(), fileOf.value(*address)));
            continue;
        }
        // Recorded before reading, so a duplicate is noticed even when the first file is
        // unreadable.
        fileOf.insert(*address, fileName);
        if (const std::optional<QJsonObject> document = readConfigurationFile(fileName, errors))
            documents.insert(*address, *document);
    }
    if (documents.isEmpty() && errors->size() == faultsBefore)
        errors->append(QStringLiteral("%1: holds no backup file").arg(folder));
    if (errors->size() > faultsBefore)
        return std::nullopt;
    return documents;
}
