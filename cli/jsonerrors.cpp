/*
 * Builds the object only; printing it is left to the caller.
 */
#include "jsonerrors.h"

#include <QJsonArray>

QJsonObject errorsReport(int exitCode, const QStringList &errors)
{
    return {{QStringLiteral("exitCode"), exitCode},
            {QStringLiteral("errors"), QJsonArray::fromStringList(errors)}};
}
