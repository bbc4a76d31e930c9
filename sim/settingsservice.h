// Serves the stored configuration (SettingsRequest) and takes a new one
// (NewSettings), which is kept pending until a Finish commits it.
#pragma once

#include "commanddispatcher.h"
#include "commitservice.h"
#include "settingsstore.h"

#include <optional>

class SettingsService
{
public:
    // The versions this Converter reports in its StoredSettings replies.
    SettingsService(SettingsStore &store, Peer::Version software, Peer::Version factoryResetTool);

    void registerWith(CommandDispatcher &dispatcher, CommitService &commits);

private:
    HandlerResult onSettingsRequest(const QByteArray &request);
    HandlerResult onNewSettings(const QByteArray &request);
    CommitOutcome commitPending();

    SettingsStore &store;
    Peer::Version software;
    Peer::Version factoryResetTool;
    std::optional<SettingsRecord> pending;
};
