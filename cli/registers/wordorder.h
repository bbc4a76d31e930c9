// The four word and byte orders of a register pair by the names the command
// line uses, and the order a Converter has stored.
#pragma once

#include "modbus/byteorder.h"

#include <QString>
#include <QStringList>

#include <optional>

// "high-word-high-byte", "high-word-low-byte", "low-word-high-byte",
// "low-word-low-byte".
QStringList wordOrderNames();
std::optional<BytePosition> wordOrderByName(const QString &name);
QString wordOrderName(bool lowWordFirst, bool lowByteFirst);
// The name of an order, empty for a map that is none of the four.
QString wordOrderName(const BytePosition &order);
