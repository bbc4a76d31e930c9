/*
 * Builds the outcome of one Converter and formats it, with its versions, as table text and JSON.
 * Values that are not known stay in the output as "-" or null, so a reader of the report finds the
 * same keys for each Converter.
 */
#include "plant/converteroutcome.h"

#include "exitcode.h"

#include "link/softwareversion.h"

ConverterVersions ConverterVersions::of(const StoredSettingsReply &reply)
{
    // The tool version is taken over only when the software version carries one; otherwise the
    // reply's field is dropped and the optional stays empty.
    ConverterVersions versions{reply.software, std::nullopt};
    if (Peer::carriesFactoryResetToolVersion(reply.software))
        versions.factoryResetTool = reply.factoryResetTool;
    return versions;
}

QString ConverterVersions::text() const
{
    return Peer::versionText(software) + QLatin1Char('/')
           + (factoryResetTool ? Peer::versionText(*factoryResetTool) : QStringLiteral("-"));
}

QJsonObject ConverterVersions::json() const
{
    return {{QStringLiteral("software"), Peer::versionText(software)},
            {QStringLiteral("factoryResetTool"),
             factoryResetTool ? QJsonValue(Peer::versionText(*factoryResetTool))
                              : QJsonValue(QJsonValue::Null)}};
}

ConverterOutcome ConverterOutcome::ended(int exitCode, const QString &outcome,
                                         const QString &message)
{
    // Address, versions and time keep their defaults here.
    ConverterOutcome ended;
    ended.exitCode = exitCode;
    ended.outcome = outcome;
    ended.message = message;
    return ended;
}

ConverterOutcome ConverterOutcome::nobodyThere()
{
    // ExitDone keeps an unused range address from worsening the run's exit code; the flag is what
    // tells it from a success.
    ConverterOutcome nobody = ended(ExitDone, QStringLiteral("absent"), QString());
    nobody.absent = true;
    return nobody;
}

QJsonObject ConverterOutcome::json() const
{
    const auto versions = [](const std::optional<ConverterVersions> &v) {
        return v ? QJsonValue(v->json()) : QJsonValue(QJsonValue::Null);
    };
    // The command's own details go in first, so a fixed key below replaces a detail of the same
    // name.
    QJsonObject object = details;
    object.insert(QStringLiteral("address"), address.toString());
    object.insert(QStringLiteral("exitCode"), exitCode);
    object.insert(QStringLiteral("outcome"), outcome);
    object.insert(QStringLiteral("message"),
                  message.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(message));
    object.insert(QStringLiteral("before"), versions(before));
    object.insert(QStringLiteral("after"), versions(after));
    // Milliseconds as a fraction of seconds: 1500 becomes 1.5.
    object.insert(QStringLiteral("seconds"), double(elapsedMs) / 1000);
    return object;
}
