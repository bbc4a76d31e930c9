/*
 * Decides for each read of a run whether its values may be decoded yet. The OrderWatch carries the
 * doubt from one read to the next, and a confirmation updates it together with the run's
 * bytePosition, so the reads must come in order with the same two objects.
 */
#include "registers/orderwatch.h"

#include "registers/bytepositionname.h"
#include "registers/storedbyteposition.h"

#include <algorithm>

namespace {

bool carriesValues(const RegisterRead &read)
{
    return std::any_of(read.pairs.cbegin(), read.pairs.cend(),
                       [](const QByteArray &pair) { return !pair.isEmpty(); });
}

} // namespace

bool confirmOrder(RegistersRun &run, const RegisterRead &read, OrderWatch &watch, Console &console)
{
    if (!run.autoOrder)
        return true;
    // Doubt sticks: after a timeout at read 5, a good read 6 still has to ask before it is
    // decoded.
    watch.pending = watch.pending || !read.ok() || read.reconnected;
    if (!watch.pending)
        return true;
    if (!carriesValues(read))
        return false;
    const Result<BytePosition> stored = askStoredBytePosition(run.converter, run.timeoutMs);
    if (!stored) {
        // Said once; the read goes on without the order meanwhile.
        if (!watch.unanswered)
            sayFailure(console, QStringLiteral("registers"), stored.failure());
        watch.unanswered = true;
        return false;
    }
    // Compared before the assignment below, while the run still holds the old order.
    if (watch.known && *stored != run.bytePosition)
        console.err << QStringLiteral("quorvelctl registers: the Converter's word and byte order "
                                      "is now %1 (was %2), from the read at %3 on\n")
                           .arg(bytePositionName(*stored), bytePositionName(run.bytePosition),
                                read.started.toString(Qt::ISODateWithMs));
    run.bytePosition = *stored;
    watch = OrderWatch{false, true, false};
    return true;
}
