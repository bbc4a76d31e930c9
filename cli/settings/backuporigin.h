// Where a backup was read from, and what writing it elsewhere as it is does:
// the Converter written takes the LAN1 address of the one the backup came
// from, so two Converters would answer at one address unless that one is
// gone (a broken unit replaced, which is why this warns and does not refuse).
#pragma once

#include "link/settingsdocument.h"

#include <QHostAddress>
#include <QJsonObject>

#include <optional>

// {"lan1Ip", "A is the LAN1 address of the Converter this backup was read
// from; written to B, ..."} when `document` is a backup read at A that keeps
// A as its LAN1 address and goes to `converter`, another address; otherwise
// nothing.
std::optional<FieldFault> sharedLan1Warning(const QJsonObject &document,
                                            const QHostAddress &converter);
