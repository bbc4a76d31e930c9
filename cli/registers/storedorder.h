// The word and byte order a Converter has stored, asked over the command
// link, for `registers --order auto`.
#pragma once

#include "modbus/byteorder.h"

#include <QHostAddress>
#include <QString>

#include <optional>

// The stored order, or nothing with the reason in `error` when the command
// port is taken or no Converter answered within timeoutMs.
std::optional<BytePosition> askStoredOrder(const QHostAddress &converter, int timeoutMs,
                                           QString *error);
