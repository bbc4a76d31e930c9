// The plain profile's payloads: JSON a Node-RED flow or Telegraf reads
// without a schema. Pure functions.
#pragma once

#include "modbus/registerdescriptor.h"
#include "monitor/converteridentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>

// {"ts": "<ISO 8601 UTC>", "value": <number>, "quality": "good"|"bad"}. A
// float register's value is written as the shortest text that reads back as
// that float; a value JSON cannot hold (NaN, infinity) is null and bad.
QByteArray valuePayload(double value, const RegisterDescriptor &descriptor, const QDateTime &ts,
                        bool good);

// The Converter's identity and the descriptor file its values come from.
QByteArray infoPayload(const QHostAddress &address, const ConverterIdentity &identity,
                       const QString &descriptorFile);
