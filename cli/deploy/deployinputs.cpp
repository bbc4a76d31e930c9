#include "deploy/deployinputs.h"

#include "boundedinput.h"
#include "standardstream.h"

#include "link/settingsjson.h"

namespace {

std::optional<QJsonObject> readTemplate(const QString &fileName, QStringList *errors)
{
    const QString name = inputName(fileName);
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
        errors->append(QStringLiteral("%1: %2").arg(name, problem));
    return document;
}

} // namespace

std::optional<QList<DeployTarget>> readDeployInputs(const QString &templateFile,
                                                    const QString &tableFile, QStringList *errors)
{
    const std::optional<QJsonObject> templateDocument = readTemplate(templateFile, errors);
    const DeploySources sources{inputName(templateFile), inputName(tableFile)};
    const QString &tableName = sources.table;
    QString error;
    const std::optional<QByteArray> table =
        readBoundedInput(tableFile, InputCap::TableMegabytes, &error);
    if (!table)
        errors->append(error);
    if (!templateDocument || !table)
        return std::nullopt;
    const std::optional<QList<DeployRow>> rows =
        readDeployTable(tableName, QString::fromUtf8(*table), *templateDocument, errors);
    if (!rows)
        return std::nullopt;
    return deployTargets(sources, *templateDocument, *rows, errors);
}
