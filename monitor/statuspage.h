// The monitor's pages for people and for Prometheus' service discovery.
#pragma once

#include "monitor/convertersnapshot.h"

#include <QByteArray>

// A small HTML page: each target, its state and identity, and links.
QByteArray statusPage(const QList<ConverterSnapshot> &converters);

// Prometheus HTTP service discovery: one target group per Converter that is
// up, its identity as __meta_quorvel_* labels for relabelling.
QByteArray serviceDiscoveryJson(const QList<ConverterSnapshot> &converters);
