// The monitor's records in the Prometheus text format, with prometheus-cpp's
// families and serializer. A Converter that is down shows its up 0 and its
// counters, never a register value or an identity that may be stale.
#pragma once

#include "monitor/convertersnapshot.h"
#include "monitor/pollobserver.h"

#include "modbus/registerdescriptor.h"

#include <QByteArray>

#include <optional>

// The content type of the text format, version 0.0.4.
extern const char MetricsContentType[];

// Every Converter, then the monitor's own build and number of targets, and
// the MQTT publisher's counters when it publishes.
QByteArray monitorMetricsText(const QList<ConverterSnapshot> &converters,
                              const QList<RegisterDescriptor> &descriptors,
                              const std::optional<PublisherCounters> &publisher = std::nullopt);

// One Converter, as /probe shows it.
QByteArray converterMetricsText(const ConverterSnapshot &converter,
                                const QList<RegisterDescriptor> &descriptors);
