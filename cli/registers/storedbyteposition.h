// The byte position (word and byte order) a Converter has stored, asked over
// the command link, for `registers --order auto`.
#pragma once

#include "linkclient/failure.h"
#include "modbus/byteposition.h"

#include <QHostAddress>
#include <QString>

// The stored order, or no answer, and why, when the command port is taken
// or no Converter answered within timeoutMs.
Result<BytePosition> askStoredBytePosition(const QHostAddress &converter, int timeoutMs);
