// The register reads: blocking Modbus TCP exchanges, one per request of at
// most 124 registers, decoded with the byte order taken from the form when it
// was last evaluated.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "link/peercontract.h"
#include "modbus/modbusexchange.h"
#include "modbus/registerdescriptor.h"
#include "modbus/registerframe.h"
#include "modbus/registeritem.h"
#include "modbus/registerread.h"

#include <QDebug>
#include <QTcpSocket>

void MainWindow::evaluateByteOrder()
{
    qDebug() << "itt van";
    bytePosition = bytePositionFor(ui->rbWordOrder_1->isChecked(), ui->rbByteOrder_1->isChecked());
    qDebug() << "itt volt";
}

// Without a connection, or with a reply that ends before the pair, there is
// no value to return; 0 stands for it.
int MainWindow::SendRequestInt(int baseAddress)
{
    const ModbusExchange exchange = exchangeModbusRequest(readHoldingRegistersRequest(baseAddress, 2),
                                                          RegisterFrame::SinglePairReplyLength);
    if (!exchange.connected)
        return 0;
    const qint32 value = qint32(replyRegisterPair(exchange.reply, 0, bytePosition).value_or(0));
    qDebug() << value;
    return value;
}

void MainWindow::SendRequest(int baseAddress, int len)
{
    const QList<RegisterBlockRead> reads =
        readRegisterBlocks(baseAddress, len, [this](const QByteArray &request) {
            return exchangeModbusRequest(request, RegisterFrame::ExpectedReplyLength);
        });
    QList<qint32> types;
    types.reserve(registerDescriptors.size());
    for (const RegisterDescriptor *descriptor : std::as_const(registerDescriptors))
        types.append(descriptor->type);
    for (const RegisterBlockRead &read : reads) {
        // A read in one request decodes every descriptor from its reply, as
        // it always did; a request of a longer read only those it asked for.
        const qsizetype pairs =
            len <= RegisterBlocks::MaxQuantity ? types.size() : read.block.quantity / 2;
        const int first = read.block.firstPair;
        // Rows whose bytes did not arrive keep the text they had.
        const QStringList texts = decodeRegisterValues(read.reply, bytePosition, types.mid(first, pairs));
        for (int k = 0; k < texts.size(); ++k) {
            qDebug().noquote() << texts[k];
            ui->twRegisters->setItem(first + k, 2, newRegisterItem(texts[k]));
        }
    }
}

void MainWindow::SendRequests()
{
    SendRequest(0, 2 * int(registerDescriptors.size()));
}

void MainWindow::readyRead()
{
    qDebug() << "ready read";
    tcpSocket->readAll();
}

void MainWindow::processError(QProcess::ProcessError error)
{
    qDebug().nospace() << "error enum val = " << int(error) << '\n';
}

// One exchange on a socket of its own, held in modbusSocket while it runs,
// with a "jaj" trace when a reply's length is not the expected one.
ModbusExchange MainWindow::exchangeModbusRequest(const QByteArray &request, int expectedLength)
{
    modbusSocket = new QTcpSocket(this);
    const ModbusExchange exchange =
        modbusExchange(*modbusSocket, ui->leCurrentLan1Ip->text(), Peer::ModbusPort, request);
    delete modbusSocket;
    modbusSocket = nullptr;
    if (exchange.connected && exchange.reply.size() != expectedLength)
        qDebug() << "jaj" << exchange.reply.size();
    return exchange;
}
