// A read of many registers as consecutive Modbus requests (see
// registerBlocks), with the outcome of each. The window's reads and the
// command-line register logger both run on it.
#pragma once

#include "modbus/net/modbusexchange.h"
#include "modbus/registerblocks.h"
#include "modbus/replyframe.h"

#include <QList>

#include <functional>

struct RegisterBlockRead {
    RegisterBlock block;
    ReadStatus status = ReadStatus::NoConnection;
    // The answer to the block's request as far as it came.
    QByteArray reply;
    double responseMs = -1;
};

// Sends one request and returns what came back.
using RequestExchange = std::function<ModbusExchange(const QByteArray &request)>;

// `count` registers from `baseAddress` of `unit`, one exchange per request,
// in order. It stops after a request that made no connection or whose reply
// did not come whole in time: the requests after it would only hold the
// caller as long again for the same silence.
QList<RegisterBlockRead> readRegisterBlocks(int baseAddress, int count,
                                            const RequestExchange &exchange, quint8 unit = 0);

// The register pairs of `descriptorCount` descriptors from register 0, as
// one read on `connection`.
QList<RegisterBlockRead> readDescriptorRegisters(ModbusConnection &connection, int descriptorCount,
                                                 quint8 unit = 0);

// The same on a connection of its own to host:port.
QList<RegisterBlockRead> readDescriptorRegisters(const QString &host, quint16 port,
                                                 int descriptorCount,
                                                 const ModbusTimeouts &timeouts = {});
