#include "modbus/modbusserver.h"

#include "endpointtext.h"
#include "modbus/modbusanswer.h"
#include "modbus/registerimage.h"

#include <QTcpSocket>

#include <memory>

ModbusRegisterServer::ModbusRegisterServer(RegisterSource registers, ByteOrderSource byteOrder,
                                           QObject *parent)
    : QObject(parent), registers(std::move(registers)), byteOrder(std::move(byteOrder))
{
    connect(&tcpServer, &QTcpServer::newConnection, this, &ModbusRegisterServer::acceptClients);
}

bool ModbusRegisterServer::listen(const QHostAddress &address, quint16 port, QString *error)
{
    if (tcpServer.listen(address, port))
        return true;
    *error = QStringLiteral("cannot listen on %1: %2")
                 .arg(endpointText(address, port), tcpServer.errorString());
    return false;
}

void ModbusRegisterServer::acceptClients()
{
    while (QTcpSocket *client = tcpServer.nextPendingConnection()) {
        // The bytes of a request that has not arrived whole yet; they go
        // with the connection.
        auto received = std::make_shared<QByteArray>();
        // A Converter restarts after a new configuration and so ends every
        // Modbus connection; the simulator ends those opened before the word
        // and byte order changed, the change a reader has to notice.
        connect(client, &QTcpSocket::readyRead, this,
                [this, client, received, order = byteOrder()] {
                    if (byteOrder() != order)
                        client->disconnectFromHost();
                    else
                        serve(*client, *received);
                });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
}

void ModbusRegisterServer::serve(QTcpSocket &client, QByteArray &received)
{
    if (client.state() != QAbstractSocket::ConnectedState)
        return;
    received += client.readAll();
    for (;;) {
        const RequestFrameCheck frame = checkRequestFrame(received);
        if (frame.verdict == RequestFrameCheck::Incomplete)
            return;
        if (frame.verdict == RequestFrameCheck::Malformed) {
            // Nothing after a broken header can be framed: drop the client,
            // after the replies it is already owed.
            received.clear();
            client.disconnectFromHost();
            return;
        }
        client.write(answerRequest(QByteArrayView(received).first(frame.length),
                                   holdingRegisterWords(registers(), byteOrder())));
        received.remove(0, frame.length);
    }
}
