/*
 * Sends new settings and has them committed, then compares what the restarted Converter holds with
 * what was written, turning each way this can end into a StepOutcome. The settings are exchanged
 * with retries before the single Finish, and an interruption stops the write only up to that
 * point. The read-back is a separate call, and it needs the address at which the Converter answers
 * after the write.
 */
#include "linkclient/settingswrite.h"

#include "linkclient/interruption.h"
#include "linkclient/linkoperation.h"
#include "linkclient/outcomecode.h"
#include "linkclient/settingsexchange.h"

#include "link/convertersettings.h"
#include "link/net/hostaddresstext.h"

namespace {

StepOutcome interruptedLeaving(const QString &state, const QString &message = QString())
{
    return {ExitInterrupted, message, state};
}

StepOutcome finishOutcome(const std::optional<QString> &unconfirmed)
{
    // A default StepOutcome has exit code 0, which is ExitDone.
    if (!unconfirmed)
        return {};
    return {ExitMayBeInstalled,
            *unconfirmed
                + QStringLiteral("; the configuration may or may not be stored (quorvelctl get "
                                 "tells which)"),
            {}};
}

} // namespace

StepOutcome writeSettings(const WriteLink &write, const QByteArray &newSettings, StepReport &steps)
{
    LinkOperation operation(write.link, write.converter, write.timeoutMs);
    const QString silence = QStringLiteral("no NewSettingsAck from %1 within %2 ms")
                                .arg(write.converter.toString())
                                .arg(write.timeoutMs);
    if (!attemptWithRetries([&] { return operation.exchange(newSettings); }, silence, write.retries,
                            steps)) {
        // Finish has not gone out yet, so the message can say for certain that nothing was
        // committed. An interruption does not cut an attempt short; it only prevents the next one.
        const QString message = silence + QStringLiteral("; nothing was committed");
        return interrupted() ? interruptedLeaving(QStringLiteral("nothing was written"), message)
                             : StepOutcome{ExitNoAnswer, message, {}};
    }
    // The last point at which stopping leaves the stored configuration as it was. Once Finish is
    // sent its outcome is reported even after Ctrl-C, because the Converter may have committed.
    if (interrupted())
        return interruptedLeaving(QStringLiteral("sent, not committed: nothing was written"));
    return finishOutcome(operation.finish());
}

ReadBack readBack(CommandLink &link, const QHostAddress &at, double waitSeconds, int timeoutMs,
                  const QJsonObject &written, StepReport &steps)
{
    steps.begins(QStringLiteral("Reading back at %1 (waiting up to %2 s)...")
                     .arg(at.toString())
                     .arg(waitSeconds));
    ReadBack result;
    // Fractions of a second count: 1.5 s becomes 1500 ms.
    result.stored = waitForStoredSettings(link, at, qint64(waitSeconds * 1000), timeoutMs);
    // Tested first because Ctrl-C also ends the wait without a reply, which would otherwise be
    // reported as a silent Converter. A reply that did come is kept in `stored` but not compared.
    if (interrupted()) {
        result.outcome = interruptedLeaving(QStringLiteral("written and committed, not verified"));
    } else if (!result.stored) {
        result.outcome = {ExitCommittedUnchecked,
                          QStringLiteral("committed, but no Converter answered at %1 within %2 s; "
                                         "not verified")
                              .arg(at.toString())
                              .arg(waitSeconds),
                          {}};
    } else {
        // An empty list of differences leaves the outcome at its default, success.
        result.differences = settingsDifferences(written, carriedSettings(*result.stored));
        if (!result.differences.isEmpty())
            result.outcome = {ExitReadBackDiffers,
                              QStringLiteral("the read-back differs from what was written "
                                             "(field: written -> read back)"),
                              {}};
    }
    return result;
}

QHostAddress addressAfterWrite(const QHostAddress &converter, const QByteArray &storedSettings,
                               const QString &lan1Ip)
{
    // The Converter may have been reached at an address other than LAN1, so an unchanged LAN1
    // address keeps the one that answered. Text that yields a null address falls back to it too.
    if (decodeStoredSettings(storedSettings).settings.lan1Ip == lan1Ip)
        return converter;
    const QHostAddress moved = hostAddressFromText(lan1Ip);
    return moved.isNull() ? converter : moved;
}
