/*
 * Connects two request kinds to the settings store. A new record is decoded and acknowledged at
 * once, but reaches the store only when the commit service runs the function handed to it.
 * registerWith() has to come before the first request, since both handlers use the commit service
 * it sets. The handlers capture `this`, so the service must outlive their use by the dispatcher.
 */
#include "settingsservice.h"

SettingsService::SettingsService(SettingsStore &store, Peer::Version software,
                                 Peer::Version factoryResetTool)
    : store(store), software(software), factoryResetTool(factoryResetTool)
{}

void SettingsService::registerWith(CommandDispatcher &dispatcher, CommitService &commits)
{
    this->commits = &commits;
    dispatcher.setHandler(Peer::SettingsRequest,
                          [this](const QByteArray &request) { return onSettingsRequest(request); });
    dispatcher.setHandler(Peer::NewSettings,
                          [this](const QByteArray &request) { return onNewSettings(request); });
}

HandlerResult SettingsService::onSettingsRequest(const QByteArray &)
{
    // Even a mere read drops settings still awaiting Finish; the reply carries the committed
    // record.
    commits->beginOperation();
    const StoredRecord reply{software, store.current(), factoryResetTool};
    return {QStringLiteral("sending the stored settings"), encodeStoredRecord(reply)};
}

HandlerResult SettingsService::onNewSettings(const QByteArray &request)
{
    // Comes before decoding, so a request of the wrong length also cancels the settings pending
    // before it, and gets no reply.
    commits->beginOperation();
    const auto record = decodeNewSettingsRecord(request, software);
    if (!record)
        return {QStringLiteral("ignored: wrong length for software %1.%2")
                    .arg(software.major)
                    .arg(software.minor),
                std::nullopt};
    // The record is copied into the function because `record` is gone by the time Finish arrives.
    commits->readyToCommit([this, pending = *record] { return commit(pending); });
    return {QStringLiteral("settings pending until Finish"),
            QByteArray(1, char(Peer::NewSettingsAck))};
}

CommitOutcome SettingsService::commit(const SettingsRecord &record)
{
    QString error;
    if (!store.commit(record, &error))
        return {false, error};
    return {true, QStringLiteral("settings committed to %1").arg(store.path())};
}
