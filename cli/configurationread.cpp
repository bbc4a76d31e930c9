/*
 * Gets the JSON object in two stages, a read with a size limit and then the parse, and adds the
 * faults of either to the caller's list without clearing it.
 */
#include "configurationread.h"

#include "boundedinput.h"
#include "standardstream.h"

#include "link/settingsjson.h"

std::optional<QJsonObject> readConfigurationObject(const QString &fileName, QStringList *errors)
{
    QString error;
    const std::optional<QByteArray> text =
        readBoundedInput(fileName, InputCap::ConfigurationMegabytes, &error);
    if (!text) {
        // The message of the read goes in as it is; the parser's problems below get the input's
        // name in front.
        errors->append(error);
        return std::nullopt;
    }
    QStringList problems;
    const std::optional<QJsonObject> document = jsonObjectFromText(*text, &problems);
    for (const QString &problem : problems)
        errors->append(QStringLiteral("%1: %2").arg(inputName(fileName), problem));
    return document;
}
