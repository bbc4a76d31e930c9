// The registers the simulated Converter publishes when no descriptor file is
// given: a concentration, a temperature and a status code.
// examples/registers.json describes the same three.
#pragma once

#include "modbus/demopace.h"
#include "modbus/registerdescriptor.h"

#include <QList>

// The values after the given time since the simulator started.
QList<RegisterDescriptor> demoRegisters(qint64 elapsedMs, DemoPace pace);
