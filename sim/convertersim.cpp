/*
 * Wires one Converter's store, services and dispatcher together, then brings up its endpoints. The
 * constructor only registers handlers; start() loads the state, binds the command socket on the
 * given server and opens the Modbus server. Both sides meet in the store: Finish requests commit
 * to it, and Modbus reads take their encoding from it.
 */
#include "convertersim.h"

#include "modbus/registersource.h"

ConverterSim::ConverterSim(const SimOptions &options, const ConverterSeed &seed)
    : options(options), registerOffset(seed.registerOffset),
      store(options.stateFile, seed.firstConfiguration),
      settings(store, options.software, options.factoryResetTool), files(options.filesDirectory)
{
    settings.registerWith(dispatcher, commits);
    files.registerWith(dispatcher, commits);
    commits.registerWith(dispatcher);
}

namespace {
// Names the option to change in an error of one start step.
bool step(bool succeeded, const char *option, QString *error)
{
    if (!succeeded)
        error->prepend(QStringLiteral("%1: ").arg(QLatin1String(option)));
    return succeeded;
}
} // namespace

bool ConverterSim::start(CommandServer &server, QString *error)
{
    // Stops at the first failure, so no socket is bound before the state has loaded. The command
    // step gets no prefix here because listen() already names its options in the error.
    return step(store.load(error), "--state", error) && listenForCommands(server, error)
           && startModbus(error);
}

bool ConverterSim::listenForCommands(CommandServer &server, QString *error)
{
    const std::optional<quint16> port =
        server.listen(dispatcher, options.bindAddress, options.commandPort, error);
    boundCommandPort = port.value_or(0);
    return port.has_value();
}

bool ConverterSim::startModbus(QString *error)
{
    // Unlike the command port, where 0 asks for a free port, 0 here means no Modbus server, and
    // the register source is not built either.
    if (options.modbusPort == 0)
        return true;
    std::optional<ModbusRegisterServer::RegisterSource> registers =
        registerSource(options.registerFile, options.fileValues, options.demoPace, registerOffset,
                       error);
    if (!step(registers.has_value(), "--registers", error))
        return false;
    // Encoded in the committed word and byte order at each read, so a
    // configuration write changes the encoding from the next read on.
    modbus = std::make_unique<ModbusRegisterServer>(std::move(*registers), [this] {
        // One record supplies both orders, so a commit arriving from the command thread in between
        // cannot mix old and new.
        const SettingsRecord committed = store.current();
        return bytePositionFor(committed.wordOrder == 1, committed.byteOrder == 1);
    });
    if (modbus->listen(options.bindAddress, options.modbusPort, error))
        return true;
    error->prepend(QStringLiteral("--modbus-port: "));
    if (options.modbusPort < 1024 && modbus->lacksPrivilege())
        error->append(
            QStringLiteral("; ports below 1024 need root or the CAP_NET_BIND_SERVICE capability: "
                           "run with --modbus-port 1502, or --modbus-port 0 for no Modbus"));
    return false;
}
