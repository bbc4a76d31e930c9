// The byte position (word and byte order) a Converter has stored, asked over
// the command link, for `registers --order auto`.
#pragma once

#include "modbus/byteposition.h"

#include <QHostAddress>
#include <QString>

#include <optional>

// The stored order, or nothing with the reason in `error` when the command
// port is taken or no Converter answered within timeoutMs.
std::optional<BytePosition> askStoredBytePosition(const QHostAddress &converter, int timeoutMs,
                                                  QString *error);
