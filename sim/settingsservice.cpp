#include "settingsservice.h"

SettingsService::SettingsService(SettingsStore &store, Peer::Version software,
                                 Peer::Version factoryResetTool)
    : store(store), software(software), factoryResetTool(factoryResetTool)
{
}

void SettingsService::registerWith(CommandDispatcher &dispatcher, CommitService &commits)
{
    dispatcher.setHandler(Peer::SettingsRequest,
                          [this](const QByteArray &request) { return onSettingsRequest(request); });
    dispatcher.setHandler(Peer::NewSettings,
                          [this](const QByteArray &request) { return onNewSettings(request); });
    commits.addCommitStep([this] { return commitPending(); });
}

HandlerResult SettingsService::onSettingsRequest(const QByteArray &)
{
    const StoredRecord reply{software, store.current(), factoryResetTool};
    return {QStringLiteral("sending the stored settings"), encodeStoredRecord(reply)};
}

HandlerResult SettingsService::onNewSettings(const QByteArray &request)
{
    const auto record = decodeNewSettingsRecord(request, software);
    if (!record)
        return {QStringLiteral("ignored: wrong length for software %1.%2")
                    .arg(software.major)
                    .arg(software.minor),
                std::nullopt};
    pending = *record;
    return {QStringLiteral("settings pending until Finish"),
            QByteArray(1, char(Peer::NewSettingsAck))};
}

CommitOutcome SettingsService::commitPending()
{
    if (!pending)
        return {true, QString()};
    QString error;
    if (!store.commit(*pending, &error))
        return {false, error};
    pending.reset();
    return {true, QStringLiteral("settings committed to %1").arg(store.path())};
}
