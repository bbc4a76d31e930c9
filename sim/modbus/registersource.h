// Where the simulated Converter's register values come from: a register
// descriptor file (its values, fixed or moving), or the built-in demo set
// (drifting values).
#pragma once

#include "modbus/demopace.h"
#include "modbus/filevalues.h"
#include "modbus/modbusserver.h"

#include <optional>

// An empty file name selects the demo set, moving at `pace`. Every value is
// raised by `offset`, so that the Converters of a plant serve values of their
// own. A file that cannot be read or holds no entry is refused with a reason.
std::optional<ModbusRegisterServer::RegisterSource> registerSource(const QString &descriptorFile,
                                                                   FileValues fileValues,
                                                                   DemoPace pace, float offset,
                                                                   QString *error);
