// The simulated Converter assembled from its options: the state store, the
// services that answer each kind of request, and the UDP endpoint.
#pragma once

#include "commanddispatcher.h"
#include "commandserver.h"
#include "commitservice.h"
#include "filetransferservice.h"
#include "settingsservice.h"
#include "settingsstore.h"
#include "simoptions.h"

class ConverterSim
{
public:
    explicit ConverterSim(const SimOptions &options);

    // Loads the state file and starts listening; false with a reason otherwise.
    bool start(QString *error);
    quint16 commandPort() const { return server.port(); }

private:
    SimOptions options;
    SettingsStore store;
    CommandDispatcher dispatcher;
    CommitService commits;
    SettingsService settings;
    FileTransferService files;
    CommandServer server;
};
