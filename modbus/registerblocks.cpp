/*
 * Cuts a register range into requests that keep register pairs whole, and words the refusal of a
 * descriptor list too long for the register space.
 */
#include "modbus/registerblocks.h"

#include <algorithm>

QList<RegisterBlock> registerBlocks(int baseAddress, int count)
{
    if (count <= RegisterBlocks::MaxQuantity)
        return {RegisterBlock{baseAddress, count, 0}};
    QList<RegisterBlock> blocks;
    // 300 registers from 0 become 0/124, 124/124 and 248/52 (start/quantity), with first pairs 0,
    // 62 and 124.
    for (int offset = 0; offset < count; offset += RegisterBlocks::MaxQuantity)
        blocks.append(RegisterBlock{baseAddress + offset,
                                    std::min(RegisterBlocks::MaxQuantity, count - offset),
                                    offset / 2});
    return blocks;
}

QString descriptorCountProblem(qsizetype count)
{
    if (count <= RegisterBlocks::MaxDescriptors)
        return QString();
    return QStringLiteral("%1 register entries do not fit below register %2 (at most %3 entries)")
        .arg(count)
        .arg(ModbusWire::RegisterSpace)
        .arg(RegisterBlocks::MaxDescriptors);
}
