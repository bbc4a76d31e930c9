// One Converter's Modbus connection, kept open from read to read and used by
// whichever worker thread reads the Converter next (one at a time): between
// reads its socket belongs to no thread, and the next reader takes it.
#pragma once

#include "modbus/net/modbusexchange.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QTcpSocket;

struct ModbusReadOutcome {
    // Empty when every request was answered whole; otherwise the failure
    // reason as the metrics label it: "timeout", "refused", "short",
    // "exception_2_illegal_data_address", ...
    QString failure;
    double seconds = 0; // the whole read, connecting included
    // A new connection replaced the one of an earlier read, as after the
    // Converter restarted.
    bool reconnected = false;
    // Per descriptor: the pair's four bytes as received.
    QList<QByteArray> pairs;
};

class ModbusLink
{
public:
    ModbusLink(const QString &host, quint16 port, const ModbusTimeouts &timeouts);
    ~ModbusLink();
    ModbusLink(const ModbusLink &) = delete;
    ModbusLink &operator=(const ModbusLink &) = delete;

    // The registers of `descriptorCount` descriptors from register 0.
    ModbusReadOutcome read(int descriptorCount, quint8 unit);

private:
    // Created on the first reader's thread.
    void take();
    void release();

    const QString host;
    const quint16 port;
    const ModbusTimeouts timeouts;
    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<ModbusConnection> connection;
};
