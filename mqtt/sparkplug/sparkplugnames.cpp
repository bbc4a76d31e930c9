/*
 * Checks the ids given in the settings and joins them into topics; sparkplugTopic() itself checks
 * nothing, so the ids must have passed before.
 */
#include "mqtt/sparkplug/sparkplugnames.h"

namespace {

const char Namespace[] = "spBv1.0";

// '/' separates topic levels, '+' and '#' are the subscription wildcards, and
// MQTT allows no NUL in a topic.
const QString Reserved = QStringLiteral("/+#");

} // namespace

QString sparkplugIdProblem(const QString &id)
{
    if (id.isEmpty())
        return QStringLiteral("a Sparkplug id may not be empty");
    // An unpaired surrogate has no UTF-8 form and is replaced in encoding, so the round trip
    // returns a different string.
    if (QString::fromUtf8(id.toUtf8()) != id)
        return QStringLiteral("a Sparkplug id must be valid UTF-8");
    for (const QChar c : id) {
        if (c.isNull())
            return QStringLiteral("a Sparkplug id may not hold a NUL character");
        if (Reserved.contains(c))
            return QStringLiteral("a Sparkplug id may not hold '%1'").arg(c);
    }
    return {};
}

QString sparkplugSettingsProblem(const SparkplugSettings &settings)
{
    const std::pair<const char *, QString> ids[] = {{"--sparkplug-group", settings.group},
                                                    {"--sparkplug-node", settings.node}};
    // Stops at the first problem, so a bad group hides a bad node until it is corrected.
    for (const auto &[option, id] : ids)
        if (const QString problem = sparkplugIdProblem(id); !problem.isEmpty())
            return QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(option), id, problem);
    return {};
}

QString sparkplugTopic(const SparkplugSettings &settings, const char *messageType,
                       const QString &device)
{
    // One arg() call fills all the places in a single pass, so an id that holds "%4" is kept as it
    // is and not filled in by a later argument.
    QString topic = QStringLiteral("%1/%2/%3/%4")
                        .arg(QLatin1String(Namespace), settings.group, QLatin1String(messageType),
                             settings.node);
    if (!device.isEmpty())
        topic += QLatin1Char('/') + device;
    return topic;
}
