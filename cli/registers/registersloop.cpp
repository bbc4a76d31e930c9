#include "registers/registersloop.h"

#include "interruption.h"
#include "registers/orderwatch.h"

#include "modbus/net/modbusexchange.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>
#include <cmath>

namespace {

// One read, decoded only in an order the Converter has confirmed; the log
// follows a change of order.
RegisterRead readOnce(ModbusConnection &connection, RegistersRun &run, RegistersOutput &output,
                      OrderWatch &order, Console &console)
{
    RegisterRead read = readRegisters(connection, int(run.descriptors.size()), run.unit);
    const BytePosition previousOrder = run.bytePosition;
    if (!confirmOrder(run, read, order, console)) {
        // A failed read keeps its own reason.
        if (read.ok())
            read.status = QStringLiteral("order unknown");
        read.pairs.fill(QByteArray());
    }
    if (output.log && run.bytePosition != previousOrder)
        output.log = std::make_unique<RegisterLogWriter>(*output.logFile, run.descriptors,
                                                         run.bytePosition, run.raw, output.source);
    return read;
}

// The slot of the next read on the run's grid of one read every S seconds
// from the start: the next one still ahead, so that after a read that took
// longer than S the log goes on at its pace instead of catching up in a burst.
qint64 nextSlot(qint64 slot, double everySeconds, qint64 elapsedMs)
{
    if (everySeconds <= 0)
        return slot + 1;
    return std::max(slot + 1, qint64(std::ceil(double(elapsedMs) / (everySeconds * 1000))));
}

} // namespace

bool readRegistersUntilDone(RegistersRun &run, RegistersOutput &output, ReadTally &tally,
                            Console &console)
{
    OrderWatch order;
    QTcpSocket socket;
    ModbusConnection connection(socket, run.converter.toString(), run.port,
                                ModbusTimeouts{run.timeoutMs, run.timeoutMs, run.timeoutMs});
    QElapsedTimer clock;
    clock.start();
    qint64 slot = 0;
    while (!interrupted() && (run.count < 0 || tally.reads < run.count)) {
        if (tally.reads > 0) {
            slot = nextSlot(slot, run.everySeconds, clock.elapsed());
            sleepUnlessInterrupted(qint64(double(slot) * run.everySeconds * 1000)
                                   - clock.elapsed());
        }
        if (interrupted())
            break;
        const RegisterRead read = readOnce(connection, run, output, order, console);
        countRead(read, tally);
        if (!showRead(run, output, read, console))
            return false;
    }
    return true;
}
