// Many simulated Converters in one process, on consecutive loopback
// addresses (--plant). Each is a ConverterSim of its own; their command
// sockets share a few serving threads, at most one per processor, and their
// Modbus servers the Qt event loop, so a thousand Converters need neither a
// thousand processes nor a thousand threads.
#pragma once

#include "commandserver.h"
#include "convertersim.h"
#include "simoptions.h"

#include <memory>
#include <vector>

class ConverterPlant
{
public:
    // `options.plant` is set.
    explicit ConverterPlant(const SimOptions &options);

    // Starts every Converter; false with the first one's reason otherwise.
    bool start(QString *error);

private:
    SimOptions options;
    std::vector<std::unique_ptr<ConverterSim>> converters;
    // After the Converters, so that their threads stop before the Converters go.
    std::vector<std::unique_ptr<CommandServer>> servers;
};
