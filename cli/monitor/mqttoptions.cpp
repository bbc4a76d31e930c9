/*
 * Turns the monitor command's MQTT options into one checked MqttPublishing and builds the
 * publishing profile from it. describe() registers the options, and read() later asks the same
 * parser for their values. read() first refuses combinations that cannot go together and only then
 * parses the broker URL, the credentials and the CA path, so the later steps can rely on a
 * consistent set. Each refusal is a usage failure that carries its reason.
 */
#include "monitor/mqttoptions.h"

#include "mqtt/plainprofile.h"
#include "mqtt/sparkplug/sparkplugprofile.h"
#include "mqtt/topicnames.h"

#include <QFileInfo>

namespace {

// Levels separated by '/', each a topic level.
bool isTopicPrefix(const QString &prefix)
{
    // split() keeps empty parts: "a//b" gives an empty level between a and b, and an empty prefix
    // gives one empty level rather than no level, so isTopicLevel() gets to judge them.
    const QStringList levels = prefix.split(QLatin1Char('/'));
    return std::all_of(levels.begin(), levels.end(), isTopicLevel);
}

// Bad usage when the options cannot go together.
Result<void> compatible(const CommandParser &command, const MqttOptions &o)
{
    const QCommandLineParser &p = command.parser;
    const bool sparkplug = p.value(o.profile) == QLatin1String("sparkplug");
    const QString url = p.value(o.url);
    // value() falls back to an option's default, so only isSet() tells whether the user gave it.
    // Without --mqtt, a given --mqtt-prefix is refused here, while its default passes.
    for (const QCommandLineOption *option :
         {&o.prefix, &o.profile, &o.credentials, &o.ca, &o.insecure, &o.group, &o.node})
        if (p.isSet(*option) && !p.isSet(o.url))
            return usageFailure(
                QStringLiteral("--%1 needs --mqtt URL").arg(option->names().first()));
    if (!sparkplug && p.value(o.profile) != QLatin1String("plain"))
        return usageFailure(QStringLiteral("--mqtt-profile is plain or sparkplug, not \"%1\"")
                                .arg(p.value(o.profile)));
    if (sparkplug && (!p.isSet(o.group) || !p.isSet(o.node)))
        return usageFailure(QStringLiteral("--mqtt-profile sparkplug needs --sparkplug-group G and "
                                           "--sparkplug-node N"));
    if (sparkplug && p.isSet(o.prefix))
        return usageFailure(
            QStringLiteral("--mqtt-prefix is the plain profile's: Sparkplug's topics begin "
                           "with spBv1.0/GROUP"));
    if (!sparkplug && (p.isSet(o.group) || p.isSet(o.node)))
        return usageFailure(
            QStringLiteral("--sparkplug-group and --sparkplug-node need --mqtt-profile "
                           "sparkplug"));
    if (sparkplug) {
        // An empty text means that the group and node ids are acceptable.
        const QString problem = sparkplugSettingsProblem({p.value(o.group), p.value(o.node)});
        if (!problem.isEmpty())
            return usageFailure(problem);
    }
    // This runs for both profiles; with sparkplug a given prefix was refused above, so only the
    // default is tested then.
    if (!isTopicPrefix(p.value(o.prefix)))
        return usageFailure(
            QStringLiteral("--mqtt-prefix \"%1\": each level needs a character and no '+', "
                           "'#' or leading '$'")
                .arg(p.value(o.prefix)));
    // The loop above has already ensured that there is a URL when either option is set.
    if ((p.isSet(o.ca) || p.isSet(o.insecure)) && !url.startsWith(QLatin1String("mqtts:")))
        return usageFailure(
            QStringLiteral("--mqtt-ca and --mqtt-insecure are for an mqtts:// broker"));
    if (p.isSet(o.ca) && p.isSet(o.insecure))
        return usageFailure(QStringLiteral("--mqtt-ca and --mqtt-insecure exclude each other"));
    return {};
}

} // namespace

void MqttOptions::describe(CommandParser &command) const
{
    command.parser.addOptions({url, prefix, profile, credentials, ca, insecure, group, node});
}

Result<std::optional<MqttPublishing>> MqttOptions::read(const CommandParser &command) const
{
    const QCommandLineParser &p = command.parser;
    // This comes before the test for --mqtt, so that a stray option without a URL is an error and
    // not silently ignored.
    if (const Result<void> fits = compatible(command, *this); !fits)
        return fits.failure();
    // A success that holds an empty optional, which callers must tell apart from a failure.
    if (!p.isSet(url))
        return std::optional<MqttPublishing>();
    QString error;
    const std::optional<BrokerUrl> broker = parseBrokerUrl(p.value(url), &error);
    if (!broker)
        return usageFailure(error);
    // Unlike the broker, a missing login is not an error by itself, so the error text is tested
    // and not the optional.
    const std::optional<BrokerCredentials> login = readCredentials(p.value(credentials), &error);
    if (!error.isEmpty())
        return usageFailure(error);
    // Only readability is checked here; the certificates in the file are not parsed.
    if (p.isSet(ca) && !QFileInfo(p.value(ca)).isReadable())
        return usageFailure(QStringLiteral("--mqtt-ca %1: cannot read it").arg(p.value(ca)));
    return std::optional(MqttPublishing{{*broker, p.value(ca), p.isSet(insecure), login},
                                        p.value(profile) == QLatin1String("sparkplug"),
                                        p.value(prefix),
                                        p.value(group),
                                        p.value(node)});
}

std::unique_ptr<PublishProfile> publishProfile(const MqttPublishing &publishing)
{
    // The sparkplug flag decides which fields count: the prefix is ignored here, and the group and
    // node are ignored below.
    if (publishing.sparkplug)
        return std::make_unique<SparkplugProfile>(
            SparkplugSettings{publishing.group, publishing.node});
    return std::make_unique<PlainProfile>(publishing.prefix);
}
