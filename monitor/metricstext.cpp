/*
 * Turns Converter snapshots into metrics text from a table of family rules, each with a writer
 * that adds a Converter's samples. The Converters are cut into slices, serialized on several
 * threads in small batches with the header lines cut off, and then joined family by family under a
 * single header. The monitor's own families have few samples, so they are serialized in one go and
 * appended at the end. The threads share the snapshots and descriptors by reference and only read
 * them, so both lists must stay unchanged until every slice is collected.
 */
#include "monitor/metricstext.h"

#include <prometheus/metric_family.h>
#include <prometheus/text_serializer.h>

#include <algorithm>
#include <functional>
#include <future>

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

// Fills the counter field for a Counter and the gauge field for any other type. The serializer
// picks the field by the family's type, so `type` must match the type in the family's rule, or the
// value set here would not be the one written.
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

// One row of the table below. `add` may push no sample for a Converter, which leaves that
// Converter out of the family; if it does so for all of them, the family is left out of the text.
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

// Adds one sample per reason, in the map's key order: {"short": 1, "timeout": 3} gives two samples
// with the values 1 and 3. An empty map gives none, so a Converter without failures has no line
// here rather than a line with 0.
void addCounts(std::vector<ClientMetric> &samples, const ConverterSnapshot &c,
               const QMap<QString, quint64> &counts)
{
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        Labels labels = converterLabel(c);
        labels.push_back({"reason", text(count.key())});
        samples.push_back(sample(labels, MetricType::Counter, double(count.value())));
    }
}

// The identity is carried by the labels and the value is a constant 1. A Converter that is down or
// whose identity is not known gets no sample; the test must stay ahead of the dereference below.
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

// Values and descriptors belong together by index. The loop ends with the shorter list, so 3
// values against 5 descriptors give three samples, and a snapshot without values gives none.
void addValues(const ConverterSnapshot &c, const QList<RegisterDescriptor> &descriptors,
               std::vector<ClientMetric> &samples)
{
    // Made once, so that the address is not turned into text again for every register.
    const Labels converter = converterLabel(c);
    for (qsizetype k = 0; k < c.values.size() && k < descriptors.size(); ++k) {
        Labels labels;
        // Room for converter, register and address in one allocation; the move below hands that
        // buffer on instead of copying it.
        labels.reserve(3);
        labels.insert(labels.end(), converter.begin(), converter.end());
        labels.push_back({"register", text(descriptors.at(k).source)});
        labels.push_back({"address", std::to_string(descriptors.at(k).address)});
        samples.push_back(sample(std::move(labels), MetricType::Gauge, c.values.at(k)));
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
         // A negative duration stands for no measurement and gives no sample, while 0 is shown.
         if (c.lastReadSeconds >= 0) addGauge(s, c, c.lastReadSeconds); }},
    {"quorvel_last_read_success_timestamp_seconds", "When the last good read ended, in Unix time.",
     MetricType::Gauge,
     [](const ConverterSnapshot &c, const auto &, auto &s) {
         // Likewise, a negative time gives no sample rather than a date before 1970.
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
    {"quorvel_config_drift", "Whether the Converter's configuration differs from the one it is "
     "expected to hold.", MetricType::Gauge,
     [](const ConverterSnapshot &c, const auto &, auto &s) {
         // Without a drift result there is no sample, which is not the same as 0: that is shown
         // for an empty list of differing fields. Two differing fields give 1 here and 2 in the
         // next family.
         if (c.up && c.drift) addGauge(s, c, c.drift->isEmpty() ? 0 : 1); }},
    {"quorvel_config_drift_fields", "The fields in which the Converter's configuration differs "
     "from the one it is expected to hold.", MetricType::Gauge,
     [](const ConverterSnapshot &c, const auto &, auto &s) {
         if (c.up && c.drift) addGauge(s, c, double(c.drift->size())); }},
};
// clang-format on

std::string serialized(const std::vector<MetricFamily> &families)
{
    return prometheus::TextSerializer().Serialize(families);
}

// The serializer writes a family as its HELP and TYPE lines, then one line
// per sample: a family's sample lines are those after the lines of the
// family without samples.
std::string headerOf(const FamilyRule &rule)
{
    return serialized({{rule.name, rule.help, rule.type, {}}});
}

using FamilyLines = std::vector<std::string>; // per rule of ConverterFamilies

// The Converters are serialized a few at a time, so that a build holds the
// samples of these only, not of a whole plant.
constexpr qsizetype BatchConverters = 16;

// Returns one string per rule, in the table's order, holding the sample lines of the Converters
// from `first` up to but not including `end`. It runs on several threads at once, so it must go on
// using nothing but its arguments, its locals and the constant table.
FamilyLines sampleLines(const ConverterSnapshot *first, const ConverterSnapshot *end,
                        const QList<RegisterDescriptor> &descriptors)
{
    FamilyLines lines(std::size(ConverterFamilies));
    for (std::size_t rule = 0; rule < lines.size(); ++rule) {
        const FamilyRule &family = ConverterFamilies[rule];
        // The header does not depend on the samples, so its size, measured once per family, is the
        // offset at which the sample lines of each batch begin.
        const std::size_t headerSize = headerOf(family).size();
        for (const ConverterSnapshot *batch = first; batch < end; batch += BatchConverters) {
            MetricFamily samples{family.name, family.help, family.type, {}};
            // The minimum cuts the last batch short: 40 Converters run as 16, 16 and 8.
            for (const ConverterSnapshot *c = batch; c < std::min(end, batch + BatchConverters);
                 ++c)
                family.add(*c, descriptors, samples.metric);
            // A family's string stays empty when no Converter had a sample; appendConverters goes
            // by that to leave the family out.
            if (!samples.metric.empty())
                lines[rule].append(serialized({samples}), headerSize);
        }
    }
    return lines;
}

// Serializing 32,000 samples takes tens of milliseconds on one core, so a
// large plant is serialized in slices at once, joined in the targets' order.
constexpr qsizetype SliceConverters = 128;
// Bounds the threads of one build. From 1024 Converters on (8 times 128) the slices grow larger
// instead of more numerous.
constexpr qsizetype MostSlices = 8;

std::vector<FamilyLines> slicedLines(const QList<ConverterSnapshot> &converters,
                                     const QList<RegisterDescriptor> &descriptors)
{
    // The division rounds down and the clamp keeps at least one slice: 100 Converters give 1, 300
    // give 2, 5000 give 8 rather than 39.
    const qsizetype slices =
        std::clamp<qsizetype>(converters.size() / SliceConverters, 1, MostSlices);
    // Multiplying before dividing makes each slice end where the next begins, with no Converter
    // lost or repeated: 1000 Converters in 7 slices are cut at 0, 142, 285 and so on up to 1000.
    const auto slice = [&](qsizetype k) {
        return sampleLines(converters.constData() + converters.size() * k / slices,
                           converters.constData() + converters.size() * (k + 1) / slices,
                           descriptors);
    };
    // The tasks hold references to this function's arguments and locals. A future from std::async
    // waits for its task when destroyed, so even if an exception leaves the function early, no
    // task outlives them.
    std::vector<std::future<FamilyLines>> others;
    // Starts at 1 because slice 0 runs on the calling thread; with a single slice no thread is
    // started.
    for (qsizetype k = 1; k < slices; ++k)
        others.push_back(std::async(std::launch::async, slice, k));
    std::vector<FamilyLines> all{slice(0)};
    // Collected in slice order, whichever finishes first, so the lines keep the targets' order.
    for (std::future<FamilyLines> &other : others)
        all.push_back(other.get());
    return all;
}

// A family without samples would be a bare HELP and TYPE.
void appendConverters(QByteArray &text, const QList<ConverterSnapshot> &converters,
                      const QList<RegisterDescriptor> &descriptors)
{
    const std::vector<FamilyLines> slices = slicedLines(converters, descriptors);
    std::vector<std::string> headers;
    qsizetype size = text.size();
    for (std::size_t rule = 0; rule < std::size(ConverterFamilies); ++rule) {
        // One slice with a line is enough for the header, which is then written once for all
        // slices.
        const bool shown = std::any_of(slices.begin(), slices.end(),
                                       [&](const FamilyLines &s) { return !s[rule].empty(); });
        // The empty string holds the place of a family left out, so that `headers` keeps the same
        // indexes as the rules.
        headers.push_back(shown ? headerOf(ConverterFamilies[rule]) : std::string());
        size += qsizetype(headers.back().size());
        for (const FamilyLines &slice : slices)
            size += qsizetype(slice[rule].size());
    }
    // The exact final size, so that the appends below need not reallocate a text that may be
    // large.
    text.reserve(size);
    // Families outside, slices inside: the text format wants all lines of a family in one group,
    // so whole slices cannot simply be put one after the other.
    for (std::size_t rule = 0; rule < headers.size(); ++rule) {
        text += headers[rule];
        for (const FamilyLines &slice : slices)
            text += slice[rule];
    }
}

// clang-format off
void addPublisherFamilies(std::vector<MetricFamily> &families, const PublisherCounters &counters)
{
    // These samples carry no labels, as they describe the monitor itself and not a Converter.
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

// With no Converters the text still holds the monitor's own families, with a target count of 0.
QByteArray monitorMetricsText(const QList<ConverterSnapshot> &converters,
                              const QList<RegisterDescriptor> &descriptors,
                              const std::optional<PublisherCounters> &publisher)
{
    QByteArray text;
    appendConverters(text, converters, descriptors);
    std::vector<MetricFamily> own{{"quorvel_monitor_build_info",
                                   "The monitor's version.",
                                   MetricType::Gauge,
                                   {sample({{"version", QUORVEL_VERSION}}, MetricType::Gauge, 1)}},
                                  {"quorvel_monitor_targets",
                                   "The Converters the monitor polls.",
                                   MetricType::Gauge,
                                   {sample({}, MetricType::Gauge, double(converters.size()))}}};
    // Without a publisher its families are absent, so a monitor that does not publish is not taken
    // for one that is disconnected.
    if (publisher)
        addPublisherFamilies(own, *publisher);
    text += serialized(own);
    return text;
}

// A list of one Converter makes one slice, so the text is built on the calling thread.
QByteArray converterMetricsText(const ConverterSnapshot &converter,
                                const QList<RegisterDescriptor> &descriptors)
{
    QByteArray text;
    appendConverters(text, {converter}, descriptors);
    return text;
}
