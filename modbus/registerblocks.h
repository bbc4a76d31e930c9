// How one read of many registers is cut into Modbus requests. A request may
// ask for at most 125 registers and a register pair must come whole from one
// reply, so a longer read goes out as consecutive requests of 124 registers.
#pragma once

#include "modbus/modbuswire.h"

#include <QList>
#include <QString>

namespace RegisterBlocks {
// 62 register pairs: the most that fits under Modbus's limit of 125.
constexpr int MaxQuantity = ModbusWire::MaxReadQuantity - 1;
// The most descriptors whose register pairs, from register 0, all lie below
// register 65536; a longer list would wrap around to register 0.
constexpr int MaxDescriptors = ModbusWire::RegisterSpace / 2;
} // namespace RegisterBlocks

struct RegisterBlock {
    int start = 0;     // first register asked for
    int quantity = 0;  // registers asked for
    int firstPair = 0; // pair index, within the whole read, of its first register

    friend bool operator==(const RegisterBlock &a, const RegisterBlock &b)
    {
        return a.start == b.start && a.quantity == b.quantity && a.firstPair == b.firstPair;
    }
};

// The requests for `count` registers from `baseAddress`: a read of at most
// 124 registers (0 included) is the one request it always was; a longer one
// is cut into requests of 124 and one for the rest.
QList<RegisterBlock> registerBlocks(int baseAddress, int count);

// Why a list of `count` descriptors cannot be read, naming the count; empty
// when it can.
QString descriptorCountProblem(qsizetype count);
