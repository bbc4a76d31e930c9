/*
 * Reads the template and the table, then has each row checked as a document of its own. The
 * template comes first because the table's columns are checked against it.
 */
#include "deploy/deployinputs.h"

#include "boundedinput.h"
#include "settings/configurationfile.h"
#include "standardstream.h"

std::optional<QList<DeployTarget>> readDeployInputs(const QString &templateFile,
                                                    const QString &tableFile, QStringList *errors)
{
    const std::optional<QJsonObject> templateDocument =
        readConfigurationObject(templateFile, errors);
    const DeploySources sources{inputName(templateFile), inputName(tableFile)};
    const QString &tableName = sources.table;
    const Result<QByteArray> table = readBoundedInput(tableFile, InputCap::TableMegabytes);
    if (!table)
        errors->append(table.failure().message);
    // Tested only after both reads, so that one run reports an unreadable template and an
    // unreadable table together.
    if (!templateDocument || !table)
        return std::nullopt;
    const std::optional<QList<DeployRow>> rows =
        readDeployTable(tableName, QString::fromUtf8(*table), *templateDocument, errors);
    if (!rows)
        return std::nullopt;
    return deployTargets(sources, *templateDocument, *rows, errors);
}
