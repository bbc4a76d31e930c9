// quorvelctl monitor as one object: the identity batches, the polling and
// the HTTP endpoints, started and stopped together.
#pragma once

#include "monitor/converterpoller.h"
#include "monitor/httpserver.h"
#include "monitor/identitybroker.h"
#include "monitor/monitorroutes.h"

class MonitorService
{
public:
    MonitorService(const MonitorSettings &settings, StoredSettingsReader reader, MonitorLog log);

    // Listens, then polls; false with the reason when the address cannot be
    // listened on.
    bool start(QString *error);
    // Stops serving and polling; true when every thread ended before
    // `deadline`. One still in a read of a silent Converter holds the
    // destructor until that read's timeout.
    bool stop(QDeadlineTimer deadline);

    // Told of every period and shown in /metrics; before start().
    void observe(PollObserver *observer)
    {
        poller.observe(observer);
        routes.observe(observer);
    }
    // The cache, as /metrics shows it.
    QList<ConverterSnapshot> snapshots(QList<RegisterDescriptor> *descriptors) const
    {
        return poller.snapshots(descriptors);
    }

    // Polls these targets with these descriptors and compares them with
    // these configurations from now on; the other options stay.
    void reload(const QList<QHostAddress> &targets, const QList<RegisterDescriptor> &descriptors,
                const ExpectedConfigurations &expected)
    {
        poller.reconfigure(targets, descriptors, expected);
    }

private:
    const MonitorSettings settings;
    IdentityBroker identities;
    ConverterPoller poller;
    MonitorRoutes routes;
    HttpServer server;
};
