// What a register descriptor file's values do from read to read on the
// simulator's Modbus port.
#pragma once

// Moving, each rises from its file value by 1 over a minute, then starts
// again: reads a second apart always differ (a sine would repeat a value
// either side of its peak), for benchmarks that need every value to change.
enum class FileValues {
    Fixed,
    Moving
};
