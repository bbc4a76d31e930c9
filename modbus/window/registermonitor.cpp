// The register reads: blocking Modbus TCP requests of at most 124 registers
// each on one connection per read, decoded with the byte order taken from the form when it
// was last evaluated.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "link/net/hostaddresstext.h"
#include "link/peercontract.h"
#include "modbus/net/modbusexchange.h"
#include "modbus/net/registerread.h"
#include "modbus/registerdescriptor.h"
#include "modbus/registerframe.h"
#include "modbus/window/registeritem.h"

#include <QDebug>
#include <QSignalBlocker>
#include <QTcpSocket>

namespace {
// A value on the debug output, the line qDebug would print, without parsing a
// format for each of the hundreds of values a read can bring.
void traceValue(const QString &text)
{
    qt_message_output(QtDebugMsg,
                      QMessageLogContext(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC,
                                         "default"),
                      text);
}

// New value cells from row `first` on, announced to the view as one change:
// one repaint of the column instead of one per value.
void setValueCells(QTableWidget *table, int first, const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    QAbstractItemModel *model = table->model();
    {
        const QSignalBlocker blocker(model);
        for (int k = 0; k < texts.size(); ++k)
            table->setItem(first + k, RegisterValueColumn, newRegisterItem(texts[k]));
    }
    emit model->dataChanged(model->index(first, RegisterValueColumn),
                            model->index(first + int(texts.size()) - 1, RegisterValueColumn));
}
} // namespace

void MainWindow::evaluateByteOrder()
{
    // The "itt van"/"itt volt" traces are kept as they are: logs and tests look for them.
    qDebug() << "itt van";
    bytePosition = bytePositionFor(ui->rbWordOrder_1->isChecked(), ui->rbByteOrder_1->isChecked());
    qDebug() << "itt volt";
}

// Without a connection, or with a reply that ends before the pair, there is
// no value to return; 0 stands for it.
int MainWindow::SendRequestInt(int baseAddress)
{
    const QList<RegisterBlockRead> reads =
        readModbusRegisters(baseAddress, 2, RegisterFrame::SinglePairReplyLength);
    if (reads.constFirst().status == ReadStatus::NoConnection)
        return 0;
    const qint32 value =
        qint32(replyRegisterPair(reads.constFirst().reply, 0, bytePosition).value_or(0));
    qDebug() << value;
    return value;
}

// The name is kept as it is: other code and the tests know the slot by it.
void MainWindow::SendRequest(int baseAddress, int len)
{
    const QList<RegisterBlockRead> reads =
        readModbusRegisters(baseAddress, len, RegisterFrame::ExpectedReplyLength);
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
        const QStringList texts =
            decodeRegisterValues(read.reply, bytePosition, types.mid(first, pairs));
        for (const QString &text : texts)
            traceValue(text);
        setValueCells(ui->twRegisters, first, texts);
    }
}

void MainWindow::SendRequests() { SendRequest(0, 2 * int(registerDescriptors.size())); }

void MainWindow::readyRead()
{
    qDebug() << "ready read";
    tcpSocket->readAll();
}

void MainWindow::processError(QProcess::ProcessError error)
{
    qDebug().nospace() << "error enum val = " << int(error) << '\n';
}

// The requests of one read on one connection, on a socket held in
// modbusSocket while they run, with a "jaj" trace for each reply whose length
// is not the expected one (a trace kept as it is: logs and tests look for it).
QList<RegisterBlockRead> MainWindow::readModbusRegisters(int baseAddress, int len,
                                                         int expectedLength)
{
    // A text that names no address reads like a Converter that gives no
    // connection, and is never handed to a socket as a host name to look up.
    const QHostAddress converter = hostAddressFromText(ui->leCurrentLan1Ip->text());
    if (converter.isNull())
        return readRegisterBlocks(baseAddress, len,
                                  [](const QByteArray &) { return ModbusExchange{}; });
    modbusSocket = new QTcpSocket(this);
    ModbusConnection connection(*modbusSocket, converter.toString(), Peer::ModbusPort);
    const QList<RegisterBlockRead> reads =
        readRegisterBlocks(baseAddress, len,
                           [&connection, expectedLength](const QByteArray &request) {
                               const ModbusExchange exchange = connection.exchange(request);
                               if (exchange.connected && exchange.reply.size() != expectedLength)
                                   qDebug() << "jaj" << exchange.reply.size();
                               return exchange;
                           });
    modbusSocket->close();
    delete modbusSocket;
    modbusSocket = nullptr;
    return reads;
}
