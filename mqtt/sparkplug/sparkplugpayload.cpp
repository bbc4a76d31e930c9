/*
 * Translates between metric lists and protobuf bytes. Encoding picks each metric's datatype and
 * value field from the alternative its variant holds; decoding looks only for a rebirth request.
 */
#include "mqtt/sparkplug/sparkplugpayload.h"

#include "mqtt/sparkplug/devicemetrics.h"
#include "sparkplug_b.pb.h"

#include <iterator>

namespace spb = org::eclipse::tahu::protobuf;

namespace {

// The datatypes of SparkplugMetric::value's alternatives, in their order.
constexpr spb::DataType DataTypes[] = {spb::Int32, spb::Float, spb::Boolean, spb::Int64,
                                       spb::String};
// This checks the count only: when the variant's alternatives are reordered, the table must be
// reordered with them, as it is indexed by value.index().
static_assert(std::size(DataTypes) == std::variant_size_v<decltype(SparkplugMetric::value)>);

// Sets the field that matches the alternative std::visit finds; an Int32 of -1 is written as
// 4294967295.
struct ValueWriter {
    spb::Payload_Metric &metric;

    // A signed integer travels in the unsigned field as its two's complement.
    void operator()(qint32 v) { metric.set_int_value(quint32(v)); }
    void operator()(float v) { metric.set_float_value(v); }
    void operator()(bool v) { metric.set_boolean_value(v); }
    void operator()(qint64 v) { metric.set_long_value(quint64(v)); }
    void operator()(const QString &v) { metric.set_string_value(v.toStdString()); }
};

} // namespace

QByteArray sparkplugPayload(const QList<SparkplugMetric> &metrics, MetricForm form,
                            qint64 timestampMs, std::optional<int> seq)
{
    spb::Payload payload;
    payload.set_timestamp(quint64(timestampMs));
    // Tests for presence, not for zero, since an NBIRTH carries seq 0 and must still write it.
    if (seq)
        payload.set_seq(quint64(*seq));
    for (const SparkplugMetric &m : metrics) {
        spb::Payload_Metric *metric = payload.add_metrics();
        metric->set_name(m.name.toStdString());
        metric->set_timestamp(quint64(timestampMs));
        if (form == MetricForm::Definitions)
            metric->set_datatype(DataTypes[m.value.index()]);
        std::visit(ValueWriter{*metric}, m.value);
    }
    const std::string bytes = payload.SerializeAsString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

bool asksForRebirth(const QByteArray &payload)
{
    spb::Payload command;
    if (!command.ParseFromArray(payload.constData(), int(payload.size())))
        return false;
    // The value must be a boolean true: a Rebirth metric sent as the integer 1, or as false, asks
    // for nothing. Other metrics in the command are passed over.
    for (const spb::Payload_Metric &metric : command.metrics())
        if (metric.name() == RebirthMetric && metric.has_boolean_value() && metric.boolean_value())
            return true;
    return false;
}
