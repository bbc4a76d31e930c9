#include "monitor/monitorservice.h"

#include <cmath>

MonitorService::MonitorService(const MonitorSettings &settings, StoredSettingsReader reader,
                               MonitorLog log)
    : settings(settings), identities(std::move(reader)), poller(this->settings, identities, log),
      routes(poller, std::chrono::milliseconds(std::llround(settings.everySeconds * 1000))),
      server([this](const HttpRequest &request) { return routes.answer(request); })
{}

bool MonitorService::start(QString *error)
{
    if (!server.start(settings.listenAddress, settings.listenPort, error))
        return false;
    poller.start();
    return true;
}

// The broker first, so that no worker waits on an identity; the poller then
// wakes the probes, and the server finishes their answers.
bool MonitorService::stop(QDeadlineTimer deadline)
{
    const bool identitiesEnded = identities.stop(QDeadlineTimer(0));
    const bool pollingEnded = poller.stop(deadline);
    server.stop();
    return pollingEnded && (identitiesEnded || identities.stop(deadline));
}
