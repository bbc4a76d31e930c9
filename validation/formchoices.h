// The values the form's lists and buttons offer, and the rule for a record
// value outside them. The window fills its lists from here; quorvelctl set
// refuses what the window could not send, in the same words.
#pragma once

#include "validation/formpass.h"

#include "link/fieldbusmode.h"
#include "link/settingsrecord.h"

#include <QList>
#include <QStringList>

namespace FormChoices {
const QStringList &modbusBaudRates();
const QStringList &profibusBaudRates();
// The list the form holds in `mode`: PROFIBUS has its own rates, every other
// mode, an unknown one too, the Modbus rates.
const QStringList &baudRates(FieldBusMode mode);
} // namespace FormChoices

// Every field whose value no item or button of the form offers (a mode code
// 9, a baud rate not in its mode's list, parity 200, data bits 9, ...), with
// the values it could take. The station name's length is the form pass's
// rule, not judged here.
QList<FieldFault> unlistedValueFaults(const SettingsRecord &record);
