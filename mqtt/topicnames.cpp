#include "mqtt/topicnames.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// A topic level longer than this would make a Converter's topic unwieldy
// long before MQTT's 65,535 bytes.
constexpr int LongestLevelBytes = 255;

// The levels the profiles publish under themselves, one below the prefix and
// one below a Converter.
const QStringList MonitorLevels{QStringLiteral("monitor")};
const QStringList ConverterLevels{QStringLiteral("info"), QStringLiteral("status")};

QString stationOf(const ConverterSnapshot &converter)
{
    return converter.identity ? converter.identity->station : QString();
}

// Each name kept when it is a level, not reserved and not taken by another
// entry's name or fallback; the fallback otherwise.
QStringList levels(const QStringList &names, const QStringList &fallbacks,
                   const QStringList &reserved)
{
    QHash<QString, int> uses;
    for (const QString &name : names)
        ++uses[name];
    const QSet<QString> taken(fallbacks.begin(), fallbacks.end());
    QStringList chosen;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString &name = names.at(k);
        const bool own = isTopicLevel(name) && uses.value(name) == 1 && !reserved.contains(name)
                         && (!taken.contains(name) || fallbacks.at(k) == name);
        chosen.append(own ? name : fallbacks.at(k));
    }
    return chosen;
}

} // namespace

bool isTopicLevel(const QString &level)
{
    if (level.isEmpty() || level.startsWith(QLatin1Char('$'))
        || level.toUtf8().size() > LongestLevelBytes)
        return false;
    return std::none_of(level.begin(), level.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#')
               || c.category() == QChar::Other_Control;
    });
}

QStringList converterTopicLevels(const QList<ConverterSnapshot> &converters)
{
    QStringList stations;
    QStringList addresses;
    for (const ConverterSnapshot &converter : converters) {
        stations.append(stationOf(converter));
        addresses.append(converter.address.toString());
    }
    return levels(stations, addresses, MonitorLevels);
}

QStringList registerTopicLevels(const QList<RegisterDescriptor> &descriptors)
{
    QStringList sources;
    QStringList addresses;
    for (const RegisterDescriptor &descriptor : descriptors) {
        sources.append(descriptor.source);
        addresses.append(QString::number(descriptor.address));
    }
    return levels(sources, addresses, ConverterLevels);
}
