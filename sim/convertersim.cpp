#include "convertersim.h"

#include "registersource.h"

ConverterSim::ConverterSim(const SimOptions &options)
    : options(options), store(options.stateFile),
      settings(store, options.software, options.factoryResetTool), files(options.filesDirectory),
      server(dispatcher, options.replyPort, options.faults, options.quiet)
{
    settings.registerWith(dispatcher, commits);
    files.registerWith(dispatcher, commits);
    commits.registerWith(dispatcher);
}

bool ConverterSim::start(QString *error)
{
    return store.load(error) && server.listen(options.bindAddress, options.commandPort, error)
           && startModbus(error);
}

bool ConverterSim::startModbus(QString *error)
{
    if (options.modbusPort == 0)
        return true;
    std::optional<ModbusRegisterServer::RegisterSource> registers =
        registerSource(options.registerFile, error);
    if (!registers)
        return false;
    // Encoded in the committed word and byte order at each read, so a
    // configuration write changes the encoding from the next read on.
    modbus = std::make_unique<ModbusRegisterServer>(std::move(*registers), [this] {
        const SettingsRecord committed = store.current();
        return bytePositionFor(committed.wordOrder == 1, committed.byteOrder == 1);
    });
    return modbus->listen(options.bindAddress, options.modbusPort, error);
}
