#include "settings/convertersummary.h"

#include <initializer_list>

QJsonObject converterSummary(const QString &address, const QJsonObject &document, Listing listing)
{
    QJsonObject summary{{QStringLiteral("address"), address}};
    // As the document has them: a mode without a name stays its number, and a
    // value the Converter does not report is null.
    const auto take = [&](std::initializer_list<const char *> keys) {
        for (const char *key : keys) {
            const QJsonValue value = document.value(QLatin1String(key));
            summary.insert(QLatin1String(key), value.isUndefined() ? QJsonValue() : value);
        }
    };
    take({"softwareVersion", "factoryResetVersion", "mode", "lan1Ip", "lan2Ip"});
    if (listing == Listing::Long)
        take({"slaveId", "wordOrder", "byteOrder", "stationName"});
    return summary;
}
