// The four byte positions of a register pair (its word and byte order) by
// the names the command line's --order uses.
#pragma once

#include "modbus/byteposition.h"

#include <QString>
#include <QStringList>

#include <optional>

// "high-word-high-byte", "high-word-low-byte", "low-word-high-byte",
// "low-word-low-byte".
QStringList bytePositionNames();
std::optional<BytePosition> bytePositionNamed(const QString &name);
QString bytePositionName(bool lowWordFirst, bool lowByteFirst);
// The name of an order, empty for a map that is none of the four.
QString bytePositionName(const BytePosition &positions);
