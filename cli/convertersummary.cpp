#include "convertersummary.h"

#include <QVariant>

QJsonObject converterSummary(const QString &address, const QJsonObject &document)
{
    QJsonObject summary{{QStringLiteral("address"), address}};
    for (const char *key : {"softwareVersion", "factoryResetVersion", "mode", "lan1Ip", "lan2Ip"}) {
        const QJsonValue value = document.value(QLatin1String(key));
        // A mode without a name is its number.
        summary.insert(QLatin1String(key),
                       value.isUndefined() ? QStringLiteral("N/A") : value.toVariant().toString());
    }
    return summary;
}
