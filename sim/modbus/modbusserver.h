// The simulated Converter's Modbus TCP endpoint: holding registers that are
// encoded afresh for every read, so drifting values and a newly committed
// word and byte order show at once. It frames requests itself (see
// modbusanswer.h), so that any client reads it whatever unit identifier it
// sends.
#pragma once

#include "modbus/byteposition.h"
#include "modbus/registerdescriptor.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

class ModbusRegisterServer : public QObject
{
    Q_OBJECT

public:
    using RegisterSource = std::function<QList<RegisterDescriptor>()>;
    using ByteOrderSource = std::function<BytePosition()>;

    ModbusRegisterServer(RegisterSource registers, ByteOrderSource byteOrder,
                         QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port, QString *error);
    // After a failed listen: the port is one this process may not bind, as
    // opposed to one that another program holds.
    bool lacksPrivilege() const
    {
        return tcpServer.serverError() == QAbstractSocket::SocketAccessError;
    }

private:
    void acceptClients();
    void serve(QTcpSocket &client, QByteArray &received);

    RegisterSource registers;
    ByteOrderSource byteOrder;
    QTcpServer tcpServer;
};
