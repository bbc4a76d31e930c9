#include "monitor/metricstext.h"

#include <prometheus/metric_family.h>
#include <prometheus/text_serializer.h>

#include <functional>

const char MetricsContentType[] = "text/plain; version=0.0.4; charset=utf-8";

namespace {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;
using Labels = std::vector<ClientMetric::Label>;

std::string text(const QString &value) { return value.toStdString(); }

Labels converterLabel(const ConverterSnapshot &converter)
{
    return {{"converter", text(converter.address.toString())}};
}

ClientMetric sample(Labels labels, MetricType type, double value)
{
    ClientMetric metric;
    metric.label = std::move(labels);
    if (type == MetricType::Counter)
        metric.counter.value = value;
    else
        metric.gauge.value = value;
    return metric;
}

// The family's samples: `add` puts each Converter's in.
using SampleWriter =
    std::function<void(const ConverterSnapshot &, const QList<RegisterDescriptor> &,
                       std::vector<ClientMetric> &)>;

struct FamilyRule {
    const char *name;
    const char *help;
    MetricType type;
    SampleWriter add;
};

void addGauge(std::vector<ClientMetric> &samples, const ConverterSnapshot &c, double value)
{
    samples.push_back(sample(converterLabel(c), MetricType::Gauge, value));
}

void addCounts(std::vector<ClientMetric> &samples, const ConverterSnapshot &c,
               const QMap<QString, quint64> &counts)
{
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        Labels labels = converterLabel(c);
        labels.push_back({"reason", text(count.key())});
        samples.push_back(sample(labels, MetricType::Counter, double(count.value())));
    }
}

void addInfo(const ConverterSnapshot &c, const QList<RegisterDescriptor> &,
             std::vector<ClientMetric> &samples)
{
    if (!c.up || !c.identity)
        return;
    const ConverterIdentity &id = *c.identity;
    Labels labels = converterLabel(c);
    labels.insert(labels.end(), {{"station", text(id.station)},
                                 {"mode", text(id.mode)},
                                 {"software_version", text(id.softwareVersion)},
                                 {"factory_reset_version", text(id.factoryResetVersion)},
                                 {"word_order", text(id.wordOrder)},
                                 {"byte_order", text(id.byteOrder)}});
    samples.push_back(sample(labels, MetricType::Gauge, 1));
}

void addValues(const ConverterSnapshot &c, const QList<RegisterDescriptor> &descriptors,
               std::vector<ClientMetric> &samples)
{
    for (qsizetype k = 0; k < c.values.size() && k < descriptors.size(); ++k) {
        Labels labels = converterLabel(c);
        labels.push_back({"register", text(descriptors.at(k).source)});
        labels.push_back({"address", std::to_string(descriptors.at(k).address)});
        samples.push_back(sample(labels, MetricType::Gauge, c.values.at(k)));
    }
}

// clang-format off
const FamilyRule ConverterFamilies[] = {
    {"quorvel_converter_up", "Whether the Converter answered within the last three periods.",
     MetricType::Gauge,
     [](const ConverterSnapshot &c, const auto &, auto &s) { addGauge(s, c, c.up ? 1 : 0); }},
    {"quorvel_converter_info", "The Converter's identity as read over the command link.",
     MetricType::Gauge, addInfo},
    {"quorvel_register_value", "A register pair of the descriptor file, decoded in the "
     "Converter's own word and byte order.", MetricType::Gauge, addValues},
    {"quorvel_read_duration_seconds", "How long the last register read took.", MetricType::Gauge,
     [](const ConverterSnapshot &c, const auto &, auto &s) {
         if (c.lastReadSeconds >= 0) addGauge(s, c, c.lastReadSeconds); }},
    {"quorvel_last_read_success_timestamp_seconds", "When the last good read ended, in Unix time.",
     MetricType::Gauge,
     [](const ConverterSnapshot &c, const auto &, auto &s) {
         if (c.lastSuccessUnixTime >= 0) addGauge(s, c, c.lastSuccessUnixTime); }},
    {"quorvel_reads_total", "Register reads made.", MetricType::Counter,
     [](const ConverterSnapshot &c, const auto &, auto &s) {
         s.push_back(sample(converterLabel(c), MetricType::Counter, double(c.reads))); }},
    {"quorvel_read_failures_total", "Register reads that failed, by reason.", MetricType::Counter,
     [](const ConverterSnapshot &c, const auto &, auto &s) { addCounts(s, c, c.failures); }},
    {"quorvel_byte_order_changes_total", "Changes of the word and byte order the Converter "
     "reported.", MetricType::Counter,
     [](const ConverterSnapshot &c, const auto &, auto &s) {
         s.push_back(sample(converterLabel(c), MetricType::Counter, double(c.orderChanges))); }},
    {"quorvel_identity_read_failures_total", "Identity reads over the command link that failed: "
     "timeout, or port_taken while another program held the command port.", MetricType::Counter,
     [](const ConverterSnapshot &c, const auto &, auto &s) {
         addCounts(s, c, c.identityFailures); }},
};
// clang-format on

std::vector<MetricFamily> converterFamilies(const QList<ConverterSnapshot> &converters,
                                            const QList<RegisterDescriptor> &descriptors)
{
    std::vector<MetricFamily> families;
    for (const FamilyRule &rule : ConverterFamilies) {
        MetricFamily family{rule.name, rule.help, rule.type, {}};
        for (const ConverterSnapshot &converter : converters)
            rule.add(converter, descriptors, family.metric);
        // A family without samples would be a bare HELP and TYPE.
        if (!family.metric.empty())
            families.push_back(std::move(family));
    }
    return families;
}

QByteArray serialized(const std::vector<MetricFamily> &families)
{
    return QByteArray::fromStdString(prometheus::TextSerializer().Serialize(families));
}

// clang-format off
void addPublisherFamilies(std::vector<MetricFamily> &families, const PublisherCounters &counters)
{
    families.push_back({"quorvel_mqtt_connected", "Whether the monitor is connected to its MQTT "
                        "broker.", MetricType::Gauge,
                        {sample({}, MetricType::Gauge, counters.connected ? 1 : 0)}});
    families.push_back({"quorvel_mqtt_messages_published_total", "MQTT messages the broker "
                        "acknowledged.", MetricType::Counter,
                        {sample({}, MetricType::Counter, double(counters.published))}});
    families.push_back({"quorvel_mqtt_messages_dropped_total", "MQTT messages not sent: due while "
                        "disconnected (the latest of each topic goes out on reconnect), or "
                        "refused by the client library.", MetricType::Counter,
                        {sample({}, MetricType::Counter, double(counters.dropped))}});
}
// clang-format on

} // namespace

QByteArray monitorMetricsText(const QList<ConverterSnapshot> &converters,
                              const QList<RegisterDescriptor> &descriptors,
                              const std::optional<PublisherCounters> &publisher)
{
    std::vector<MetricFamily> families = converterFamilies(converters, descriptors);
    families.push_back({"quorvel_monitor_build_info",
                        "The monitor's version.",
                        MetricType::Gauge,
                        {sample({{"version", QUORVEL_VERSION}}, MetricType::Gauge, 1)}});
    families.push_back({"quorvel_monitor_targets",
                        "The Converters the monitor polls.",
                        MetricType::Gauge,
                        {sample({}, MetricType::Gauge, double(converters.size()))}});
    if (publisher)
        addPublisherFamilies(families, *publisher);
    return serialized(families);
}

QByteArray converterMetricsText(const ConverterSnapshot &converter,
                                const QList<RegisterDescriptor> &descriptors)
{
    return serialized(converterFamilies({converter}, descriptors));
}
