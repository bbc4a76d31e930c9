// What the edge node and each Converter publish as Sparkplug metrics.
#pragma once

#include "mqtt/publishprofile.h"
#include "mqtt/sparkplug/sparkplugmetric.h"

extern const char RebirthMetric[];

// A Converter is a device while it is up, its identity is known and it has a
// value for every descriptor (after a change of descriptors it has none
// until its next read).
bool isDevice(const ConverterSnapshot &converter, const PlantView &plant);

// A device's metrics: each register under "Registers/", as an Int32 or a
// Float as its descriptor's type says, then its identity under "Identity/" as
// String metrics.
QList<SparkplugMetric> deviceMetrics(const ConverterSnapshot &converter, const PlantView &plant);

// The edge node's: bdSeq, and Node Control/Rebirth (false), which a host sets
// to ask for the births again.
QList<SparkplugMetric> nodeMetrics(int bdSeq);

// The death certificate's one metric: the bdSeq of its connection.
QList<SparkplugMetric> nodeDeathMetrics(int bdSeq);
