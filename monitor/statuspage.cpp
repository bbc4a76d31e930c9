/*
 * Renders converter snapshots as an HTML table for a browser and as a JSON array for Prometheus.
 * Both functions work only on the list they are given and keep nothing between calls. The HTML
 * path builds one table row per converter and escapes the text itself; the JSON path leaves
 * quoting to Qt and drops converters that are down or have no identity.
 */
#include "monitor/statuspage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString stateText(const ConverterSnapshot &c)
{
    if (c.up)
        return QStringLiteral("up");
    // Tested before the failure text, so a converter still waiting for its first read is not shown
    // as down.
    if (c.reads == 0)
        return QStringLiteral("not read yet");
    return c.lastFailure.isEmpty() ? QStringLiteral("down")
                                   : QStringLiteral("down (%1)").arg(c.lastFailure);
}

QString row(const ConverterSnapshot &c)
{
    const QString address = c.address.toString();
    const QString identity = c.identity ? QStringLiteral("%1, %2, %3, %4")
                                              .arg(c.identity->station, c.identity->mode,
                                                   c.identity->wordOrder, c.identity->byteOrder)
                                        : QString();
    // One arg() call fills all four places in a single pass. Chained calls could corrupt the link:
    // the IPv6 address ::1 is encoded as %3A%3A1, in which a later arg() would take %3 for a place
    // marker.
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td>"
                          "<td><a href=\"/probe?target=%4\">probe</a></td></tr>\n")
        .arg(address.toHtmlEscaped(), stateText(c).toHtmlEscaped(), identity.toHtmlEscaped(),
             QString::fromLatin1(QUrl::toPercentEncoding(address)));
}

} // namespace

QByteArray statusPage(const QList<ConverterSnapshot> &converters)
{
    QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>quorvelctl monitor</title>"
        "</head><body>\n<h1>quorvelctl monitor</h1>\n"
        "<p><a href=\"/metrics\">/metrics</a> &middot; <a href=\"/sd\">/sd</a></p>\n"
        "<table>\n<tr><th>Converter</th><th>State</th><th>Station, mode, "
        "order</th><th></th></tr>\n");
    for (const ConverterSnapshot &converter : converters)
        page += row(converter);
    page += QStringLiteral("</table>\n</body></html>\n");
    return page.toUtf8();
}

QByteArray serviceDiscoveryJson(const QList<ConverterSnapshot> &converters)
{
    QJsonArray groups;
    for (const ConverterSnapshot &c : converters) {
        // The identity is optional, so this check also guards the dereferences below.
        if (!c.up || !c.identity)
            continue;
        const QJsonObject labels{
            {QStringLiteral("__meta_quorvel_station"), c.identity->station},
            {QStringLiteral("__meta_quorvel_mode"), c.identity->mode},
            {QStringLiteral("__meta_quorvel_lan1_address"), c.identity->lan1Address},
            {QStringLiteral("__meta_quorvel_word_order"), c.identity->wordOrder},
            {QStringLiteral("__meta_quorvel_byte_order"), c.identity->byteOrder}};
        groups.append(QJsonObject{{QStringLiteral("targets"), QJsonArray{c.address.toString()}},
                                  {QStringLiteral("labels"), labels}});
    }
    return QJsonDocument(groups).toJson(QJsonDocument::Compact);
}
