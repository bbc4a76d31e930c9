// Sparkplug B payloads in the protobuf encoding of sparkplug_b.proto: the
// one file that sees the generated code.
#pragma once

#include "mqtt/sparkplug/sparkplugmetric.h"

#include <QByteArray>

#include <optional>

// Births carry each metric's datatype; data messages only its name and value.
enum class MetricForm {
    Definitions,
    Values
};

// The payload of `metrics`, the message and each metric stamped `timestampMs`
// (milliseconds since the epoch, UTC), with the sequence number `seq` unless
// it is none (the death certificate carries none).
QByteArray sparkplugPayload(const QList<SparkplugMetric> &metrics, MetricForm form,
                            qint64 timestampMs, std::optional<int> seq);

// Whether a command's payload sets Node Control/Rebirth to true; false for
// anything that is not a payload.
bool asksForRebirth(const QByteArray &payload);
