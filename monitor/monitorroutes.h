// What each of the monitor's URLs answers. /metrics and /sd show the cache
// as it is; only /probe reads, and only Converters among the targets.
#pragma once

#include "monitor/converterpoller.h"
#include "monitor/httpserver.h"
#include "monitor/metricscache.h"
#include "monitor/pollobserver.h"

class MonitorRoutes
{
public:
    // Prometheus' own default, for a probe without its timeout header.
    static constexpr double DefaultScrapeTimeoutSeconds = 10;
    // Left of the scrape timeout for the answer to travel, as the blackbox
    // exporter leaves.
    static constexpr double ScrapeMarginSeconds = 0.5;

    // /metrics' text is built at most once a period.
    MonitorRoutes(ConverterPoller &poller, std::chrono::milliseconds period);

    // /metrics shows its counters too; set before the server starts.
    void observe(const PollObserver *observer) { this->observer = observer; }

    HttpResponse answer(const HttpRequest &request) const;

private:
    HttpResponse probe(const HttpRequest &request) const;
    HttpResponse ready() const;

    ConverterPoller &poller;
    // Read by /metrics' builds, which begin after the server started.
    const PollObserver *observer = nullptr;
    mutable MetricsCache metrics;
};

// How long a probe may take: the scrape timeout Prometheus sent less the
// margin, never below a tenth of a second.
double probeSeconds(const QByteArray &timeoutHeader);
