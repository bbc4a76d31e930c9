// The register reads: one blocking Modbus TCP exchange per read, decoded with
// the byte order taken from the form when it was last evaluated.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "link/hostaddresstext.h"
#include "modbus/modbusexchange.h"
#include "modbus/registerdescriptor.h"
#include "modbus/registerframe.h"
#include "modbus/registeritem.h"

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
    const std::optional<QByteArray> reply = exchangeModbusRequest(
        readHoldingRegistersRequest(baseAddress, 2), RegisterFrame::SinglePairReplyLength);
    if (!reply)
        return 0;
    const qint32 value = qint32(replyRegisterPair(*reply, 0, bytePosition).value_or(0));
    qDebug() << value;
    return value;
}

void MainWindow::SendRequest(int baseAddress, int len)
{
    const std::optional<QByteArray> reply = exchangeModbusRequest(
        readHoldingRegistersRequest(baseAddress, len), RegisterFrame::ExpectedReplyLength);
    if (!reply)
        return;
    QList<qint32> types;
    types.reserve(registerDescriptors.size());
    for (const RegisterDescriptor *descriptor : std::as_const(registerDescriptors))
        types.append(descriptor->type);
    // Rows whose bytes did not arrive keep the text they had.
    const QStringList texts = decodeRegisterValues(*reply, bytePosition, types);
    for (int row = 0; row < texts.size(); ++row) {
        qDebug().noquote() << texts[row];
        ui->twRegisters->setItem(row, 2, newRegisterItem(texts[row]));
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

// One exchange on a socket of its own, held in modbusSocket while it runs.
std::optional<QByteArray> MainWindow::exchangeModbusRequest(const QByteArray &request,
                                                            int expectedLength)
{
    // A text that names no address is skipped like a read that gets no
    // connection, without handing it to the socket as a host name to look up.
    const QHostAddress converter = hostAddressFromText(ui->leCurrentLan1Ip->text());
    if (converter.isNull())
        return std::nullopt;
    modbusSocket = new QTcpSocket(this);
    const std::optional<QByteArray> reply =
        modbusExchange(*modbusSocket, converter.toString(), request, expectedLength);
    delete modbusSocket;
    modbusSocket = nullptr;
    return reply;
}
