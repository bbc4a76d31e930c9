// The names the MQTT profiles give a Converter and a register in topics (and
// Sparkplug device ids): readable where the plant named them, unambiguous
// always. Pure functions.
#pragma once

#include "modbus/registerdescriptor.h"
#include "monitor/convertersnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>

// Whether `level` can stand as one level of a topic name as it is: not
// empty, no '/', no wildcard ('+', '#'), no control character, not starting
// with '$' (the broker's own topics), at most 255 UTF-8 bytes.
bool isTopicLevel(const QString &level);

// Per Converter, in order: its station name when it is set, a topic level,
// not "monitor" (the monitor's own topics), and neither the station of
// another target nor another target's address; else its address.
QStringList converterTopicLevels(const QList<ConverterSnapshot> &converters);

// Per descriptor, in order: its source when that is a topic level, not
// "info" or "status" (the Converter's own topics) and no other descriptor's;
// else its register address.
QStringList registerTopicLevels(const QList<RegisterDescriptor> &descriptors);
