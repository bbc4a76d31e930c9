#include "convertersummary.h"

QString versionText(Peer::Version version)
{
    if (version.major < 0 || version.minor < 0)
        return QStringLiteral("N/A");
    return QStringLiteral("%1.%2").arg(version.major).arg(version.minor);
}

QString modeName(quint8 mode)
{
    static const char *const Names[] = {"Modbus TCP", "Modbus RTU", "EtherNet/IP", "PROFIBUS", "PROFINET"};
    if (mode >= 1 && mode <= 5)
        return QLatin1String(Names[mode - 1]);
    return QStringLiteral("unknown (%1)").arg(mode);
}

QJsonObject converterSummaryJson(const QString &address, const StoredSettingsReply &reply)
{
    return QJsonObject{
        {QStringLiteral("address"), address},
        {QStringLiteral("softwareVersion"), versionText(reply.software)},
        {QStringLiteral("factoryResetVersion"), versionText(reply.factoryResetTool)},
        {QStringLiteral("mode"), modeName(reply.settings.mode)},
        {QStringLiteral("lan1Ip"), reply.settings.lan1Ip},
        {QStringLiteral("lan2Ip"), reply.settings.lan2Ip},
    };
}
