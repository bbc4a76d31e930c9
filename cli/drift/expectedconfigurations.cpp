/*
 * Gives the expected document per Converter address, from a backup folder or from a deploy's
 * inputs, checked in full as for a deploy.
 */
#include "drift/expectedconfigurations.h"

#include "backup/backupfolder.h"
#include "deploy/deployinputs.h"

std::optional<QHash<QHostAddress, QJsonObject>>
readExpectedConfigurations(const QString &expected, const QString &table, QStringList *errors)
{
    if (table.isEmpty())
        return readBackupFolder(expected, errors);
    const std::optional<QList<DeployTarget>> targets = readDeployInputs(expected, table, errors);
    if (!targets)
        return std::nullopt;
    QHash<QHostAddress, QJsonObject> documents;
    // Keyed by the present address, not the document's lan1Ip; the table refuses repeated
    // addresses.
    for (const DeployTarget &target : *targets)
        documents.insert(target.address, target.document);
    return documents;
}
