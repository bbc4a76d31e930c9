/*
 * Reads a register range block by block through an exchange callback and gives each block a
 * status. The descriptor read supplies a callback that uses one local socket for all its requests
 * and closes it after the last.
 */
#include "modbus/registerread.h"

#include "modbus/registerframe.h"

#include <QTcpSocket>

QList<RegisterBlockRead> readRegisterBlocks(int baseAddress, int count,
                                            const RequestExchange &exchange)
{
    QList<RegisterBlockRead> reads;
    for (const RegisterBlock &block : registerBlocks(baseAddress, count)) {
        const ModbusExchange done =
            exchange(readHoldingRegistersRequest(block.start, block.quantity));
        // The reply is judged only after a connection; without one, the status doesn't depend on
        // its bytes.
        const ReadStatus status = done.connected
                                      ? readStatus(done.reply, block.quantity, done.timedOut)
                                      : ReadStatus::NoConnection;
        reads.append(RegisterBlockRead{block, status, done.reply, done.responseMs});
        // An exception or a short reply does not end the loop, so later blocks are still asked
        // for.
        if (status == ReadStatus::NoConnection || status == ReadStatus::Timeout)
            break;
    }
    return reads;
}

QList<RegisterBlockRead> readDescriptorRegisters(const QString &host, quint16 port,
                                                 int descriptorCount,
                                                 const ModbusTimeouts &timeouts)
{
    QTcpSocket socket;
    // The callback captures by reference, which holds because it runs only within this call, while
    // socket and timeouts are alive.
    const QList<RegisterBlockRead> reads =
        readRegisterBlocks(0, 2 * descriptorCount, [&](const QByteArray &request) {
            return modbusExchange(socket, host, port, request, timeouts);
        });
    socket.close();
    return reads;
}
