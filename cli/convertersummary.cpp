#include "convertersummary.h"

QJsonObject converterSummary(const QString &address, const QJsonObject &document)
{
    QJsonObject summary{{QStringLiteral("address"), address}};
    // As the document has them: a mode without a name stays its number, and a
    // version the Converter does not report is null.
    for (const char *key : {"softwareVersion", "factoryResetVersion", "mode", "lan1Ip", "lan2Ip"}) {
        const QJsonValue value = document.value(QLatin1String(key));
        summary.insert(QLatin1String(key), value.isUndefined() ? QJsonValue() : value);
    }
    return summary;
}
