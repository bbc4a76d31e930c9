// The simulated Converter assembled from its options: the state store, the
// services that answer each kind of request, and its endpoints. Its command
// socket is served by a CommandServer that may serve other Converters too.
#pragma once

#include "commanddispatcher.h"
#include "commandserver.h"
#include "commitservice.h"
#include "converterseed.h"
#include "filetransferservice.h"
#include "modbus/modbusserver.h"
#include "settingsservice.h"
#include "settingsstore.h"
#include "simoptions.h"

#include <memory>

class ConverterSim
{
public:
    explicit ConverterSim(const SimOptions &options, const ConverterSeed &seed = {});

    // Loads the state file and the registers, binds the command port on
    // `server` and listens on the Modbus port; false with a reason otherwise.
    // The server must stop serving before the Converter goes.
    bool start(CommandServer &server, QString *error);
    quint16 commandPort() const { return boundCommandPort; }

private:
    bool listenForCommands(CommandServer &server, QString *error);
    bool startModbus(QString *error);

    SimOptions options;
    float registerOffset;
    SettingsStore store;
    CommandDispatcher dispatcher;
    CommitService commits;
    SettingsService settings;
    FileTransferService files;
    quint16 boundCommandPort = 0;
    // Made in start(), once its register source is known.
    std::unique_ptr<ModbusRegisterServer> modbus;
};
