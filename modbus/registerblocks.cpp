#include "modbus/registerblocks.h"

#include <algorithm>

QList<RegisterBlock> registerBlocks(int baseAddress, int count)
{
    if (count <= RegisterBlocks::MaxQuantity)
        return {RegisterBlock{baseAddress, count, 0}};
    QList<RegisterBlock> blocks;
    for (int offset = 0; offset < count; offset += RegisterBlocks::MaxQuantity)
        blocks.append(RegisterBlock{baseAddress + offset,
                                    std::min(RegisterBlocks::MaxQuantity, count - offset),
                                    offset / 2});
    return blocks;
}
