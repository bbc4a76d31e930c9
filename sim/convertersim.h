// The simulated Converter assembled from its options: the state store, the
// services that answer each kind of request, and the UDP endpoint.
#pragma once

#include "commanddispatcher.h"
#include "commandserver.h"
#include "commitservice.h"
#include "filetransferservice.h"
#include "modbus/modbusserver.h"
#include "settingsservice.h"
#include "settingsstore.h"
#include "simoptions.h"

#include <memory>

class ConverterSim
{
public:
    explicit ConverterSim(const SimOptions &options);

    // Loads the state file and the registers and starts listening on the
    // command and Modbus ports; false with a reason otherwise.
    bool start(QString *error);
    quint16 commandPort() const { return server.port(); }

private:
    bool startModbus(QString *error);

    SimOptions options;
    SettingsStore store;
    CommandDispatcher dispatcher;
    CommitService commits;
    SettingsService settings;
    FileTransferService files;
    CommandServer server;
    // Made in start(), once its register source is known.
    std::unique_ptr<ModbusRegisterServer> modbus;
};
