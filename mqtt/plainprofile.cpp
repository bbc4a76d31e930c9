#include "mqtt/plainprofile.h"

#include "mqtt/plainpayloads.h"
#include "mqtt/topicnames.h"

namespace {

const QByteArray Online = "online";
const QByteArray Offline = "offline";

// The snapshots with the identities last seen, so that a Converter keeps
// its topic level while it is down and the cache shows no identity.
QList<ConverterSnapshot> withIdentities(QList<ConverterSnapshot> converters,
                                        const QList<std::optional<ConverterIdentity>> &known)
{
    for (qsizetype k = 0; k < converters.size(); ++k)
        if (!converters[k].identity)
            converters[k].identity = known.at(k);
    return converters;
}

QDateTime fromUnixTime(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}

} // namespace

PlainProfile::PlainProfile(const QString &prefix) : prefix(prefix) {}

QString PlainProfile::monitorStatusTopic() const
{
    return prefix + QStringLiteral("/monitor/status");
}

MqttMessage PlainProfile::message(const QString &topic, const QByteArray &payload) const
{
    return MqttMessage{topic, payload, 1, true};
}

MqttMessage PlainProfile::will() { return message(monitorStatusTopic(), Offline); }

QList<MqttMessage> PlainProfile::connected(const PlantView &plant, const QDateTime &now)
{
    update(plant, now);
    QList<MqttMessage> all{message(monitorStatusTopic(), Online)};
    for (const Published &published : std::as_const(latest))
        all.append(published.message);
    return all;
}

QList<MqttMessage> PlainProfile::update(const PlantView &plant, const QDateTime &now)
{
    QList<std::optional<ConverterIdentity>> known;
    for (const ConverterSnapshot &converter : plant.converters) {
        Remembered &memory = remembered[converter.address.toString()];
        if (converter.identity)
            memory.identity = converter.identity;
        known.append(memory.identity);
    }
    const QStringList levels = converterTopicLevels(withIdentities(plant.converters, known));
    Round round{plant, now, registerTopicLevels(plant.descriptors), {}, {}};
    for (qsizetype k = 0; k < plant.converters.size(); ++k)
        updateConverter(round, plant.converters.at(k), levels.at(k));
    // A topic no longer in the plant (a target dropped, a station renamed) is
    // cleared at the broker, so that no retained value outlives it.
    for (auto old = latest.cbegin(); old != latest.cend(); ++old)
        if (!round.kept.contains(old.key()))
            round.due.append(message(old.key(), {}));
    latest = round.kept;
    return round.due;
}

void PlainProfile::updateConverter(Round &round, const ConverterSnapshot &converter,
                                   const QString &level)
{
    // Nothing is known of a Converter before its first read.
    if (converter.reads == 0)
        return;
    Remembered &memory = remembered[converter.address.toString()];
    const QString base = prefix + QLatin1Char('/') + level;
    if (memory.identity) {
        const QByteArray info =
            infoPayload(converter.address, *memory.identity, round.plant.descriptorFile);
        offer(round, base + QStringLiteral("/info"), info, info, 0);
    }
    const QByteArray status = converter.up ? Online : Offline;
    offer(round, base + QStringLiteral("/status"), status, status, 0);
    if (converter.up && !converter.values.isEmpty()) {
        memory.values = converter.values;
        offerValues(round, base, converter.values, fromUnixTime(converter.lastSuccessUnixTime),
                    true);
    } else if (!converter.up) {
        offerValues(round, base, memory.values, round.now, false);
    }
}

// Bad values are offered on every round the Converter is down, and go out
// only on the first: they are unchanged after it.
void PlainProfile::offerValues(Round &round, const QString &base, const QList<double> &values,
                               const QDateTime &ts, bool good)
{
    const QList<RegisterDescriptor> &descriptors = round.plant.descriptors;
    for (qsizetype k = 0; k < values.size() && k < descriptors.size(); ++k) {
        const RegisterDescriptor &descriptor = descriptors.at(k);
        offer(round, base + QLatin1Char('/') + round.registerLevels.at(k),
              valuePayload(values.at(k), descriptor, ts, good),
              valuePayload(values.at(k), descriptor, QDateTime(), good), good ? RefreshMs : 0);
    }
}

// Due when the topic is new, its payload changed, or (with `refreshMs`) it
// went out that long ago.
void PlainProfile::offer(Round &round, const QString &topic, const QByteArray &payload,
                         const QByteArray &sameAs, qint64 refreshMs)
{
    const auto before = latest.constFind(topic);
    const bool unchanged = before != latest.cend() && before->sameAs == sameAs
                           && (refreshMs == 0 || before->at.msecsTo(round.now) < refreshMs);
    if (unchanged) {
        round.kept.insert(topic, *before);
        return;
    }
    const Published now{sameAs, round.now, message(topic, payload)};
    round.kept.insert(topic, now);
    round.due.append(now.message);
}
