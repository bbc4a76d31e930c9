// The edge node's place in the Sparkplug B topic namespace,
// spBv1.0/GROUP/MESSAGE_TYPE/EDGE_NODE[/DEVICE], and the rule its ids keep.
#pragma once

#include <QString>

struct SparkplugSettings {
    QString group;
    QString node;
};

// Why `id` cannot be a group, edge node or device id (empty, not UTF-8, or
// holding a character that MQTT reserves in topics); empty when it can.
QString sparkplugIdProblem(const QString &id);

// Why the settings cannot name an edge node, naming the option and the id;
// empty when they can.
QString sparkplugSettingsProblem(const SparkplugSettings &settings);

// The topic of `messageType` ("NBIRTH", "DDATA", ...) of this edge node, or of
// its `device` when one is named.
QString sparkplugTopic(const SparkplugSettings &settings, const char *messageType,
                       const QString &device = {});
