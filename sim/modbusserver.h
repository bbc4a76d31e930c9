// The simulated Converter's Modbus TCP endpoint: Qt's Modbus server, serving
// holding registers that are encoded afresh for every read, so drifting
// values and a newly committed word and byte order show at once.
#pragma once

#include "modbus/byteorder.h"
#include "modbus/registerdescriptor.h"

#include <QHostAddress>
#include <QList>
#include <QModbusTcpServer>

#include <functional>

class ModbusRegisterServer : public QModbusTcpServer
{
    Q_OBJECT

public:
    using RegisterSource = std::function<QList<RegisterDescriptor>()>;
    using ByteOrderSource = std::function<BytePosition()>;

    ModbusRegisterServer(RegisterSource registers, ByteOrderSource byteOrder,
                         QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port, QString *error);

protected:
    // Reads outside the served registers are refused, which Qt answers with
    // an illegal-data-address exception.
    bool readData(QModbusDataUnit *unit) const override;

private:
    RegisterSource registers;
    ByteOrderSource byteOrder;
};
