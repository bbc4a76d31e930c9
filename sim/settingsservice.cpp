#include "settingsservice.h"

SettingsService::SettingsService(SettingsStore &store, Peer::Version software,
                                 Peer::Version factoryResetTool)
    : store(store), software(software), factoryResetTool(factoryResetTool)
{
}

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
    commits->beginOperation();
    StoredSettingsReply reply;
    reply.software = software;
    reply.settings = store.current();
    reply.factoryResetTool = factoryResetTool;
    return {QStringLiteral("sending the stored settings"), encodeStoredSettings(reply)};
}

HandlerResult SettingsService::onNewSettings(const QByteArray &request)
{
    commits->beginOperation();
    const auto settings = decodeNewSettings(request, software);
    if (!settings)
        return {QStringLiteral("ignored: wrong length for software %1.%2")
                    .arg(software.major)
                    .arg(software.minor),
                std::nullopt};
    commits->readyToCommit([this, pending = *settings] { return commit(pending); });
    return {QStringLiteral("settings pending until Finish"),
            QByteArray(1, char(Peer::NewSettingsAck))};
}

CommitOutcome SettingsService::commit(const ConverterSettings &settings)
{
    QString error;
    if (!store.commit(settings, &error))
        return {false, error};
    return {true, QStringLiteral("settings committed to %1").arg(store.path())};
}
