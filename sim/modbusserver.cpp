/*
 * Lets Qt's Modbus server handle connections and framing, and supplies the register values through
 * readData. That override asks both sources anew for each read instead of filling Qt's own
 * register map.
 */
#include "modbusserver.h"

#include "registerimage.h"

ModbusRegisterServer::ModbusRegisterServer(RegisterSource registers, ByteOrderSource byteOrder,
                                           QObject *parent)
    : QModbusTcpServer(parent), registers(std::move(registers)), byteOrder(std::move(byteOrder))
{
    // The assistant addresses unit 0.
    setServerAddress(0);
}

bool ModbusRegisterServer::listen(const QHostAddress &address, quint16 port, QString *error)
{
    // Both parameters must be set before connectDevice, which opens the listening socket with
    // them.
    setConnectionParameter(QModbusDevice::NetworkAddressParameter, address.toString());
    setConnectionParameter(QModbusDevice::NetworkPortParameter, port);
    if (connectDevice())
        return true;
    *error = QStringLiteral("Modbus port %1: %2").arg(port).arg(errorString());
    return false;
}

bool ModbusRegisterServer::readData(QModbusDataUnit *unit) const
{
    if (unit->registerType() != QModbusDataUnit::HoldingRegisters)
        return false;
    // Encoded once per read, so the two words of a value come from the same moment.
    const QList<quint16> words = holdingRegisterWords(registers(), byteOrder());
    const qsizetype first = unit->startAddress();
    const qsizetype count = unit->valueCount();
    // With 6 words, a read of 2 from address 4 just fits; 3 from there is refused.
    if (first < 0 || first + count > words.size())
        return false;
    unit->setValues(words.mid(first, count));
    return true;
}
