#include "mqtt/sparkplug/sparkplugprofile.h"

#include "mqtt/sparkplug/devicemetrics.h"
#include "mqtt/topicnames.h"

namespace {

// seq and bdSeq both count 0-255 and wrap.
constexpr int SequenceSpan = 256;

int following(int number) { return (number + 1) % SequenceSpan; }

// Births, data and device deaths go at QoS 0 and are never retained: a host
// that joins later asks for a rebirth instead of reading stale births.
MqttMessage sparkplugMessage(const QString &topic, const QByteArray &payload)
{
    return {topic, payload, 0, false};
}

// The metrics of `now` that differ from `before`, which has the same
// definitions.
QList<SparkplugMetric> changed(const QList<SparkplugMetric> &before,
                               const QList<SparkplugMetric> &now)
{
    QList<SparkplugMetric> metrics;
    for (qsizetype k = 0; k < now.size(); ++k)
        if (!sameMetric(before.at(k), now.at(k)))
            metrics.append(now.at(k));
    return metrics;
}

} // namespace

SparkplugProfile::SparkplugProfile(SparkplugSettings settings) : settings(std::move(settings)) {}

MqttMessage SparkplugProfile::will()
{
    bdSeq = nextBdSeq;
    nextBdSeq = following(nextBdSeq);
    inSession = false;
    // The will is QoS 1 and not retained: a retained NDEATH would tell a host
    // that connects after the next NBIRTH that the node is dead.
    const QByteArray payload = sparkplugPayload(nodeDeathMetrics(bdSeq), MetricForm::Definitions,
                                                QDateTime::currentMSecsSinceEpoch(), std::nullopt);
    return {sparkplugTopic(settings, "NDEATH"), payload, 1, false};
}

QStringList SparkplugProfile::subscriptions() const { return {sparkplugTopic(settings, "NCMD")}; }

QList<MqttMessage> SparkplugProfile::connected(const PlantView &plant, const QDateTime &now)
{
    return births(plant, now.toMSecsSinceEpoch());
}

QList<MqttMessage> SparkplugProfile::update(const PlantView &plant, const QDateTime &now)
{
    if (!inSession)
        return {};
    const qint64 ms = now.toMSecsSinceEpoch();
    const QStringList ids = converterTopicLevels(plant.converters);
    QList<MqttMessage> messages = deaths(plant, ids, ms);
    for (qsizetype k = 0; k < plant.converters.size(); ++k) {
        const ConverterSnapshot &converter = plant.converters.at(k);
        if (!isDevice(converter, plant))
            continue;
        const QString address = converter.address.toString();
        QList<SparkplugMetric> metrics = deviceMetrics(converter, plant);
        const auto device = devices.find(address);
        if (device == devices.end() || !sameDefinitions(device->metrics, metrics)) {
            messages.append(deviceBirth(address, ids.at(k), std::move(metrics), ms));
            continue;
        }
        const QList<SparkplugMetric> data = changed(device->metrics, metrics);
        if (data.isEmpty())
            continue;
        messages.append(sequenced("DDATA", device->id, data, MetricForm::Values, ms));
        device->metrics = std::move(metrics);
    }
    return messages;
}

QList<MqttMessage> SparkplugProfile::received(const MqttMessage &message, const PlantView &plant,
                                              const QDateTime &now)
{
    if (message.topic != sparkplugTopic(settings, "NCMD") || !asksForRebirth(message.payload))
        return {};
    return births(plant, now.toMSecsSinceEpoch());
}

QList<MqttMessage> SparkplugProfile::births(const PlantView &plant, qint64 ms)
{
    seq = 0;
    inSession = true;
    devices.clear();
    QList<MqttMessage> messages = {
        sequenced("NBIRTH", {}, nodeMetrics(bdSeq), MetricForm::Definitions, ms)};
    const QStringList ids = converterTopicLevels(plant.converters);
    for (qsizetype k = 0; k < plant.converters.size(); ++k) {
        const ConverterSnapshot &converter = plant.converters.at(k);
        if (isDevice(converter, plant))
            messages.append(deviceBirth(converter.address.toString(), ids.at(k),
                                        deviceMetrics(converter, plant), ms));
    }
    return messages;
}

// A DDEATH for every born device that is no longer one under its id: gone
// from the targets, down, or renamed (its station changed).
QList<MqttMessage> SparkplugProfile::deaths(const PlantView &plant, const QStringList &ids,
                                            qint64 ms)
{
    QMap<QString, QString> deviceIds; // address to id, of the Converters that are devices
    for (qsizetype k = 0; k < plant.converters.size(); ++k)
        if (isDevice(plant.converters.at(k), plant))
            deviceIds.insert(plant.converters.at(k).address.toString(), ids.at(k));
    QList<MqttMessage> messages;
    for (auto device = devices.begin(); device != devices.end();) {
        if (deviceIds.value(device.key()) == device->id) {
            ++device;
            continue;
        }
        messages.append(sequenced("DDEATH", device->id, {}, MetricForm::Values, ms));
        device = devices.erase(device);
    }
    return messages;
}

MqttMessage SparkplugProfile::deviceBirth(const QString &address, const QString &id,
                                          QList<SparkplugMetric> metrics, qint64 ms)
{
    MqttMessage birth = sequenced("DBIRTH", id, metrics, MetricForm::Definitions, ms);
    devices.insert(address, {id, std::move(metrics)});
    return birth;
}

MqttMessage SparkplugProfile::sequenced(const char *messageType, const QString &device,
                                        const QList<SparkplugMetric> &metrics, MetricForm form,
                                        qint64 ms)
{
    const int number = seq;
    seq = following(seq);
    return sparkplugMessage(sparkplugTopic(settings, messageType, device),
                            sparkplugPayload(metrics, form, ms, number));
}
