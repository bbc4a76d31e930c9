/*
 * Turns the target arguments of a scan into one flat list of IPv4 addresses. Each target is split
 * at the slash, checked and expanded by rangeAddresses(); scanAddresses() joins the results and
 * drops repeats. The first malformed target ends the work, and no partial list is returned.
 */
#include "scantargets.h"

#include "addressargument.h"

#include <QSet>

namespace {

std::optional<QList<QHostAddress>> rangeAddresses(const QString &target, QString *error)
{
    const QString base = target.section(QLatin1Char('/'), 0, 0);
    const QString prefixText = target.section(QLatin1Char('/'), 1);
    const std::optional<QHostAddress> address = converterAddress(base);
    if (!address) {
        *error = notAnAddressMessage(QStringLiteral("scan target"), target);
        return std::nullopt;
    }
    // A target without a prefix counts as /32, a single address.
    bool ok = prefixText.isEmpty();
    const int prefix = prefixText.isEmpty() ? 32 : prefixText.toInt(&ok, 10);
    if (!ok || prefix < WidestScanPrefix || prefix > 32) {
        *error = QStringLiteral(
                     "scan target \"%1\": the range must be /%2 to /32 (at most 1024 addresses)")
                     .arg(target)
                     .arg(WidestScanPrefix);
        return std::nullopt;
    }
    const quint64 size = quint64(1) << (32 - prefix);
    const quint32 first = address->toIPv4Address() & ~quint32(size - 1);
    // Network and broadcast addresses answer for no single device.
    const quint64 skip = size > 2 ? 1 : 0;
    QList<QHostAddress> addresses;
    for (quint64 offset = skip; offset < size - skip; ++offset)
        addresses.append(QHostAddress(quint32(first + offset)));
    return addresses;
}

} // namespace

std::optional<QList<QHostAddress>> scanAddresses(const QStringList &targets, QString *error)
{
    QList<QHostAddress> all;
    QSet<quint32> seen;
    for (const QString &target : targets) {
        const std::optional<QList<QHostAddress>> range = rangeAddresses(target, error);
        if (!range)
            return std::nullopt;
        for (const QHostAddress &address : *range)
            if (!seen.contains(address.toIPv4Address())) {
                seen.insert(address.toIPv4Address());
                all.append(address);
            }
    }
    return all;
}
