/*
 * Folds identity answers and read outcomes into one record, of which snapshot() hands out copies.
 * A failed read or a reconnect sets identityPending, an answered identity clears it, and
 * takeRead() decodes nothing while it is set; an identity must therefore be taken before the read
 * that relies on it. There is no locking here, so callers must take turns, and every nowMs must
 * come from the same clock.
 */
#include "monitor/converterstate.h"

#include "monitor/configdrift.h"

#include "modbus/byteposition.h"
#include "modbus/registerframe.h"

#include <cstring>

bool ConverterState::identityDue(qint64 nowMs) const
{
    return identityPending || !shown.identity || nowMs - identityAtMs >= IdentityRefreshMs;
}

bool ConverterState::takeIdentity(const IdentityAnswer &answer, qint64 nowMs, const MonitorLog &log)
{
    switch (answer.outcome) {
    case IdentityAnswer::Answered:
        break;
    case IdentityAnswer::PortTaken:
        ++shown.identityFailures[QStringLiteral("port_taken")];
        // Only the first of a run of taken ports is logged. An answered identity resets the flag;
        // a silent Converter does not.
        if (!std::exchange(portTakenSaid, true))
            log(QStringLiteral("%1: identity not read, trying again next period: %2")
                    .arg(who(), answer.error));
        return false;
    case IdentityAnswer::Silent:
        ++shown.identityFailures[QStringLiteral("timeout")];
        return false;
    case IdentityAnswer::Stopped:
        return false;
    }
    portTakenSaid = false;
    const ConverterIdentity identity = identityFromStoredSettings(answer.storedSettings);
    // The first identity has no earlier order to differ from, so it is not counted as a change.
    if (shown.identity && shown.identity->order != identity.order) {
        ++shown.orderChanges;
        log(QStringLiteral("%1: word and byte order is now %2, %3 (was %4, %5)")
                .arg(who(), identity.wordOrder, identity.byteOrder, shown.identity->wordOrder,
                     shown.identity->byteOrder));
    }
    shown.identity = identity;
    identityPending = false;
    identityAtMs = nowMs;
    lastStoredSettings = answer.storedSettings;
    compareWithExpected(log);
    return true;
}

void ConverterState::expect(const std::optional<QJsonObject> &configuration, const MonitorLog &log)
{
    expected = configuration;
    compareWithExpected(log);
}

// Said when the differing fields change, not at every identity read; a
// configuration as expected from the start is not news.
void ConverterState::compareWithExpected(const MonitorLog &log)
{
    std::optional<QStringList> drift;
    // Without both sides the drift stays unset, which is not the same as an empty list: that one
    // means compared and found equal.
    if (expected && !lastStoredSettings.isEmpty())
        drift = driftedFields(*expected, lastStoredSettings);
    // An unset drift differs from every list, so a first comparison gets in here; if its list is
    // empty, the check of shown.drift below keeps it quiet.
    if (drift && drift != shown.drift) {
        if (!drift->isEmpty())
            log(QStringLiteral("%1: configuration differs from the expected one in %2 field(s): %3")
                    .arg(who())
                    .arg(drift->size())
                    .arg(drift->join(QStringLiteral(", "))));
        else if (shown.drift)
            log(QStringLiteral("%1: configuration as expected again").arg(who()));
    }
    shown.drift = drift;
}

void ConverterState::countFailure(const QString &reason, const MonitorLog &log)
{
    ++shown.failures[reason];
    shown.lastFailure = reason;
    identityPending = true;
    // Equality makes this log once, at the third failure in a row and not at the fourth. A
    // Converter that never had a good read is not reported as down.
    if (++failuresInARow == DownAfterFailures && lastSuccessMs >= 0)
        log(QStringLiteral("%1: down: %2").arg(who(), reason));
}

void ConverterState::takeRead(const ModbusReadOutcome &outcome,
                              const QList<RegisterDescriptor> &descriptors, qint64 nowMs,
                              const MonitorLog &log)
{
    ++shown.reads;
    shown.lastReadSeconds = outcome.seconds;
    if (!outcome.failure.isEmpty())
        return countFailure(outcome.failure, log);
    // A read that brought registers still counts as failed when their order is unconfirmed, so
    // three of these in a row also take the Converter down.
    if (identityPending || !shown.identity)
        return countFailure(QStringLiteral("order_unknown"), log);
    QList<double> values;
    values.reserve(descriptors.size());
    // Pairs and descriptors share their index, so the outcome needs a pair for every descriptor.
    for (qsizetype k = 0; k < descriptors.size(); ++k)
        values.append(
            registerValue(outcome.pairs.at(k), shown.identity->order, descriptors.at(k).type));
    // Has to look at the counters before they are reset below.
    if (failuresInARow >= DownAfterFailures || lastSuccessMs < 0)
        log(QStringLiteral("%1: up").arg(who()));
    shown.values = values;
    shown.lastFailure.clear();
    failuresInARow = 0;
    lastSuccessMs = nowMs;
    shown.lastSuccessUnixTime = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
}

ConverterSnapshot ConverterState::snapshot(qint64 nowMs, qint64 staleAfterMs) const
{
    ConverterSnapshot copy = shown;
    copy.up = lastSuccessMs >= 0 && failuresInARow < DownAfterFailures
              && nowMs - lastSuccessMs <= staleAfterMs;
    if (!copy.up)
        copy.values.clear();
    return copy;
}

double registerValue(const QByteArray &pair, const BytePosition &order, qint32 type)
{
    const quint32 bits = registerPairBits(pair.constData(), order);
    if (type == RegisterFrame::FloatType) {
        float value;
        // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
        std::memcpy(&value, &bits, sizeof value);
        return double(value);
    }
    // The bits are taken as signed, so 0xFFFFFFFF gives -1. A double holds every 32-bit integer
    // exactly.
    return double(qint32(bits));
}
