// The registers the simulated Converter publishes when no descriptor file is
// given: a concentration and a temperature that drift slowly, and a status
// code. examples/registers.json describes the same three.
#pragma once

#include "modbus/registerdescriptor.h"

#include <QList>

// The values after the given time since the simulator started.
QList<RegisterDescriptor> demoRegisters(qint64 elapsedMs);
