/*
 * Turns target texts into the list of IPv4 addresses to ask. Each text is parsed into a first
 * address and a size, and a collector gathers these in the order given. Questions that depend on
 * the other targets, such as whether an address was also named on its own, are settled only once
 * all targets are in. One malformed target fails the whole list.
 */
#include "plant/scantargets.h"

#include "addressargument.h"

#include <QRegularExpression>

namespace {

// The addresses one target stands for.
struct TargetRange {
    quint32 first = 0;
    quint64 size = 1;
};

Result<TargetRange> parseTarget(const QString &target)
{
    // Without a slash this is -1, for which left() returns the whole text.
    const qsizetype slash = target.indexOf(QLatin1Char('/'));
    const std::optional<QHostAddress> address = converterAddress(target.left(slash));
    if (!address)
        return usageFailure(notAnAddressMessage(QStringLiteral("scan target"), target));
    if (slash < 0)
        return TargetRange{address->toIPv4Address(), 1};
    // Digits and nothing else: toInt() would stop at a NUL and take "" as 0.
    static const QRegularExpression prefixPattern(QStringLiteral("^[0-9]{1,2}\\z"));
    const QString prefixText = target.mid(slash + 1);
    const int prefix = prefixText.toInt();
    if (!prefixPattern.match(prefixText).hasMatch() || prefix < WidestScanPrefix || prefix > 32)
        return usageFailure(
            QStringLiteral(
                "scan target \"%1\": the range must be /%2 to /32 (at most 1024 addresses)")
                .arg(target)
                .arg(WidestScanPrefix));
    const quint64 size = quint64(1) << (32 - prefix);
    return TargetRange{address->toIPv4Address() & ~quint32(size - 1), size};
}

// Collects the targets' addresses in order; a range's network and broadcast
// addresses wait until every target is in, since another may name them.
class Collector
{
public:
    void add(const QString &target, const TargetRange &range)
    {
        // A /32 has size 1 too, so it counts as named on its own, just like a plain address. It is
        // marked as named even when an earlier range already asked it.
        if (range.size == 1) {
            ask(range.first);
            named.insert(range.first);
            return;
        }
        // A /30 has size 4 and asks offsets 1 and 2; a /31 has size 2, skips nothing and asks
        // both.
        const quint64 skip = range.size > 2 ? 1 : 0;
        for (quint64 offset = skip; offset < range.size - skip; ++offset)
            ask(quint32(range.first + offset));
        if (skip) {
            candidates.append({QHostAddress(range.first), target, QStringLiteral("network")});
            candidates.append({QHostAddress(quint32(range.first + range.size - 1)), target,
                               QStringLiteral("broadcast")});
        }
    }

    // To be called after the last add(): a later target can still name an address that so far only
    // a range gave, or ask one that is waiting as a candidate.
    TargetAddresses result() const
    {
        TargetAddresses all;
        QSet<quint32> leftOut;
        for (const quint32 address : order) {
            all.addresses.append(QHostAddress(address));
            if (!named.contains(address))
                all.rangeOnly.insert(address);
        }
        for (const LeftOutAddress &candidate : candidates) {
            const quint32 address = candidate.address.toIPv4Address();
            if (!asked.contains(address) && !leftOut.contains(address)) {
                leftOut.insert(address);
                all.leftOut.append(candidate);
            }
        }
        return all;
    }

private:
    // The list keeps the order of first mention; the set makes the check for repeats cheap.
    void ask(quint32 address)
    {
        if (!asked.contains(address)) {
            asked.insert(address);
            order.append(address);
        }
    }

    QList<quint32> order;
    QSet<quint32> asked;
    // A subset of `asked`: addresses given by a target of size 1.
    QSet<quint32> named;
    QList<LeftOutAddress> candidates;
};

} // namespace

QString LeftOutAddress::text() const
{
    return QStringLiteral("Left out %1, the %2 address of %3 (name it on its own to ask it).")
        .arg(address.toString(), role, range);
}

QJsonObject LeftOutAddress::json() const
{
    return {{QStringLiteral("address"), address.toString()},
            {QStringLiteral("range"), range},
            {QStringLiteral("reason"), QStringLiteral("%1 address").arg(role)}};
}

QJsonArray leftOutJson(const QList<LeftOutAddress> &leftOut)
{
    QJsonArray list;
    for (const LeftOutAddress &address : leftOut)
        list.append(address.json());
    return list;
}

Result<TargetAddresses> targetAddresses(const QStringList &targets)
{
    Collector collector;
    for (const QString &target : targets) {
        const Result<TargetRange> range = parseTarget(target);
        if (!range)
            return range.failure();
        collector.add(target, *range);
    }
    return collector.result();
}
