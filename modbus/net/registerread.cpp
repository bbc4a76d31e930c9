/*
 * Turns a register range into requests, passes each one to an exchange callback and records how it
 * ended. The loop itself knows no socket: the descriptor reads give it a ModbusConnection wrapped
 * as the callback. One overload borrows the caller's connection, the other keeps a socket for a
 * single read.
 */
#include "modbus/net/registerread.h"

#include "modbus/registerframe.h"

#include <QTcpSocket>

QList<RegisterBlockRead> readRegisterBlocks(int baseAddress, int count,
                                            const RequestExchange &exchange, quint8 unit)
{
    QList<RegisterBlockRead> reads;
    // Even a count of 0 yields one block, so the result has at least one entry.
    for (const RegisterBlock &block : registerBlocks(baseAddress, count)) {
        const ModbusExchange done =
            exchange(readHoldingRegistersRequest(block.start, block.quantity, unit));
        const ReadStatus status = done.connected
                                      ? readStatus(done.reply, block.quantity, done.timedOut)
                                      : ReadStatus::NoConnection;
        // Appended before the check below, so a read cut short ends with the entry that says why.
        reads.append(RegisterBlockRead{block, status, done.reply, done.responseMs});
        if (status == ReadStatus::NoConnection || status == ReadStatus::Timeout)
            break;
    }
    return reads;
}

QList<RegisterBlockRead> readDescriptorRegisters(ModbusConnection &connection, int descriptorCount,
                                                 quint8 unit)
{
    // Has to precede the first request, so that all blocks share one reply time.
    connection.beginRead();
    return readRegisterBlocks(
        0, 2 * descriptorCount,
        [&connection](const QByteArray &request) { return connection.exchange(request); }, unit);
}

QList<RegisterBlockRead> readDescriptorRegisters(const QString &host, quint16 port,
                                                 int descriptorCount,
                                                 const ModbusTimeouts &timeouts)
{
    QTcpSocket socket;
    ModbusConnection connection(socket, host, port, timeouts);
    const QList<RegisterBlockRead> reads = readDescriptorRegisters(connection, descriptorCount);
    socket.close();
    return reads;
}
