// What each of the monitor's URLs answers. /metrics and /sd show the cache
// as it is; only /probe reads, and only Converters among the targets.
#pragma once

#include "monitor/converterpoller.h"
#include "monitor/httpserver.h"
#include "monitor/pollobserver.h"

class MonitorRoutes
{
public:
    // Prometheus' own default, for a probe without its timeout header.
    static constexpr double DefaultScrapeTimeoutSeconds = 10;
    // Left of the scrape timeout for the answer to travel, as the blackbox
    // exporter leaves.
    static constexpr double ScrapeMarginSeconds = 0.5;

    explicit MonitorRoutes(ConverterPoller &poller);

    // /metrics shows its counters too; set before the server starts.
    void observe(const PollObserver *observer) { this->observer = observer; }

    HttpResponse answer(const HttpRequest &request) const;

private:
    HttpResponse probe(const HttpRequest &request) const;
    HttpResponse ready() const;

    ConverterPoller &poller;
    const PollObserver *observer = nullptr;
};

// How long a probe may take: the scrape timeout Prometheus sent less the
// margin, never below a tenth of a second.
double probeSeconds(const QByteArray &timeoutHeader);
