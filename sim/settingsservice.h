// Serves the stored configuration (SettingsRequest) and takes a new one
// (NewSettings), which is kept pending until a Finish commits it. Both begin
// a new operation, which drops any work still pending.
#pragma once

#include "commanddispatcher.h"
#include "commitservice.h"
#include "settingsstore.h"

class SettingsService
{
public:
    // The versions this Converter reports in its StoredSettings replies.
    SettingsService(SettingsStore &store, Peer::Version software, Peer::Version factoryResetTool);

    void registerWith(CommandDispatcher &dispatcher, CommitService &commits);

private:
    HandlerResult onSettingsRequest(const QByteArray &request);
    HandlerResult onNewSettings(const QByteArray &request);
    CommitOutcome commit(const SettingsRecord &record);

    SettingsStore &store;
    Peer::Version software;
    Peer::Version factoryResetTool;
    // Set by registerWith.
    CommitService *commits = nullptr;
};
