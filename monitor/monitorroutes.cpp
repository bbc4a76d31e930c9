/*
 * Picks a response by the request's path. /metrics takes its text from the cache, which calls back
 * into this code for the key of the moment and, on its own thread, for a new text. The status,
 * discovery and readiness pages are made from the poller's snapshots on each request, and /probe
 * asks the poller for one Converter within a time derived from the scraper's own timeout.
 */
#include "monitor/monitorroutes.h"

#include "monitor/metricstext.h"
#include "monitor/statuspage.h"

#include <QDataStream>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

HttpResponse plain(int status, const QString &text)
{
    return {status, "text/plain; charset=utf-8", (text + QLatin1Char('\n')).toUtf8()};
}

// What /metrics shows that may not lag a period behind: each target and
// whether it is up, and the descriptors its values are named after.
QByteArray metricsKey(const QList<ConverterSnapshot> &converters,
                      const QList<RegisterDescriptor> &descriptors)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    // Only what must show at once goes in. A read counter or register value would change the key
    // from read to read and make scrapes wait for a new build each time.
    for (const ConverterSnapshot &converter : converters)
        out << converter.address << converter.up;
    for (const RegisterDescriptor &descriptor : descriptors)
        out << descriptor.source << descriptor.address << descriptor.type;
    return key;
}

struct Records {
    QList<ConverterSnapshot> converters;
    QList<RegisterDescriptor> descriptors;
    QByteArray key;
};

// The key is computed from the very lists returned with it, so the key stored beside a text
// describes what that text shows.
Records recordsOf(const ConverterPoller &poller)
{
    Records records;
    records.converters = poller.snapshots(&records.descriptors);
    records.key = metricsKey(records.converters, records.descriptors);
    return records;
}

} // namespace

// "10" gives 9.5 seconds; "0.3" would give -0.2 and is raised to 0.1. A header that is missing,
// not a number, infinite, zero or negative counts as the default of 10.
double probeSeconds(const QByteArray &timeoutHeader)
{
    bool ok = false;
    const double sent = timeoutHeader.trimmed().toDouble(&ok);
    const double timeout =
        ok && std::isfinite(sent) && sent > 0 ? sent : MonitorRoutes::DefaultScrapeTimeoutSeconds;
    return std::max(0.1, timeout - MonitorRoutes::ScrapeMarginSeconds);
}

// The build reads `observer` when it runs, so one set after construction is still seen. `metrics`
// is declared last and thus destroyed first, which joins its thread while the members its
// callbacks use still exist. The poller must outlive this object.
MonitorRoutes::MonitorRoutes(ConverterPoller &poller, std::chrono::milliseconds period)
    : poller(poller),
      metrics([&poller] { return recordsOf(poller).key; },
              [this] {
                  const Records records = recordsOf(this->poller);
                  const std::optional<PublisherCounters> publisher =
                      observer ? std::optional(observer->counters()) : std::nullopt;
                  return MetricsCache::Shown{records.key,
                                             monitorMetricsText(records.converters,
                                                                records.descriptors, publisher)};
              },
              period)
{}

// Paths are compared whole, so "/metrics/" gets the 404. A request for /metrics may block here
// until a build ends.
HttpResponse MonitorRoutes::answer(const HttpRequest &request) const
{
    if (request.path == QLatin1String("/metrics"))
        return {200, MetricsContentType, metrics.text()};
    if (request.path == QLatin1String("/probe"))
        return probe(request);
    if (request.path == QLatin1String("/sd"))
        return {200, "application/json", serviceDiscoveryJson(poller.snapshots())};
    if (request.path == QLatin1String("/"))
        return {200, "text/html; charset=utf-8", statusPage(poller.snapshots())};
    if (request.path == QLatin1String("/-/healthy"))
        return plain(200, QStringLiteral("healthy"));
    if (request.path == QLatin1String("/-/ready"))
        return ready();
    return plain(404, QStringLiteral("no such page: %1").arg(request.path));
}

HttpResponse MonitorRoutes::probe(const HttpRequest &request) const
{
    const QUrlQuery query(QString::fromUtf8(request.query));
    if (!query.hasQueryItem(QStringLiteral("target")))
        return plain(400, QStringLiteral("/probe needs ?target=ADDRESS"));
    // Fully decoded, so that an IPv6 address sent with its colons as %3A still parses.
    const QString target = query.queryItemValue(QStringLiteral("target"), QUrl::FullyDecoded);
    const QHostAddress address(target);
    if (address.isNull())
        return plain(400, QStringLiteral("target \"%1\" is not an address").arg(target));
    const double seconds = probeSeconds(request.header("X-Prometheus-Scrape-Timeout-Seconds"));
    QList<RegisterDescriptor> descriptors;
    // The deadline takes whole milliseconds: 9.5 seconds become 9500.
    const std::optional<ConverterSnapshot> shown =
        poller.readNow(address, QDeadlineTimer(qint64(seconds * 1000)), &descriptors);
    if (!shown)
        return plain(
            400, QStringLiteral("target \"%1\" is not among the monitor's targets").arg(target));
    // A Converter that is down is also answered with 200; its up sample of 0 tells the scraper.
    return {200, MetricsContentType, converterMetricsText(*shown, descriptors)};
}

// Ready once every target has been read once, so that the first scrape
// finds each one's state.
HttpResponse MonitorRoutes::ready() const
{
    const QList<ConverterSnapshot> all = poller.snapshots();
    // `up` plays no part here, and an empty list of targets counts as ready.
    const bool allRead =
        std::all_of(all.begin(), all.end(), [](const ConverterSnapshot &c) { return c.reads > 0; });
    return allRead ? plain(200, QStringLiteral("ready"))
                   : plain(503, QStringLiteral("not every target has been read yet"));
}
