// Register descriptors as the holding registers a Converter serves: two
// registers per descriptor, descriptor k in registers 2k and 2k+1.
#pragma once

#include "modbus/byteposition.h"
#include "modbus/registerdescriptor.h"

#include <QList>

// Type 1 is sent as a float, every other type as its value truncated to a
// 32-bit signed integer, each in the given word and byte order.
QList<quint16> holdingRegisterWords(const QList<RegisterDescriptor> &registers,
                                    const BytePosition &positions);
