// The standard names of Modbus exception codes, as engineers look them up.
#pragma once

#include <QString>

// "illegal data address" for 2, and so on; empty for a code without one.
QString modbusExceptionName(quint8 code);

// "exception 2 (illegal data address)", or "exception 9" without a name.
QString modbusExceptionText(quint8 code);
