// The simulator's Modbus endpoint as a standard Modbus client sees it: the
// served registers, their word and byte order, and refused reads.
#include "demoregisters.h"
#include "link/peercontract.h"
#include "modbusserver.h"

#include <QModbusReply>
#include <QModbusTcpClient>
#include <QSignalSpy>
#include <QTest>

namespace {
RegisterDescriptor descriptor(float value, qint32 type)
{
    RegisterDescriptor d;
    d.value = value;
    d.type = type;
    return d;
}

// A finished read of holding registers from a client on loopback port 502.
struct Read {
    QModbusDevice::Error error = QModbusDevice::NoError;
    // The raw reply's data: for an exception reply, its exception code. Read
    // as bytes, since Qt's inline exception helpers trip UBSan on 6.4.
    QByteArray replyData;
    QList<quint16> values;
};

Read readRegisters(int start, int count)
{
    QModbusTcpClient client;
    client.setConnectionParameter(QModbusDevice::NetworkAddressParameter, QStringLiteral("127.0.0.1"));
    client.setConnectionParameter(QModbusDevice::NetworkPortParameter, int(Peer::ModbusPort));
    client.connectDevice();
    Read read;
    if (!QTest::qWaitFor([&] { return client.state() == QModbusDevice::ConnectedState; })) {
        read.error = QModbusDevice::ConnectionError;
        return read;
    }
    QModbusReply *reply = client.sendReadRequest(
        QModbusDataUnit(QModbusDataUnit::HoldingRegisters, start, quint16(count)), 0);
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }))
        read.error = QModbusDevice::TimeoutError;
    else
        read.error = reply->error();
    read.replyData = reply->rawResult().data();
    read.values = reply->result().values();
    delete reply;
    client.disconnectDevice();
    return read;
}
} // namespace

class tst_ModbusServer : public QObject
{
    Q_OBJECT

private slots:
    void encodesInTheCurrentOrder_data();
    void encodesInTheCurrentOrder();
    void refusesReadsBeyondTheRegisters();
    void demoSetDrifts();
};

void tst_ModbusServer::encodesInTheCurrentOrder_data()
{
    QTest::addColumn<bool>("lowWordFirst");
    QTest::addColumn<bool>("lowByteFirst");
    QTest::addColumn<QList<quint16>>("expected");

    // 12.5 is 41 48 00 00; -2 is ff ff ff fe.
    QTest::newRow("high word, high byte") << false << false << QList<quint16>{0x4148, 0x0000, 0xffff, 0xfffe};
    QTest::newRow("low word, high byte") << true << false << QList<quint16>{0x0000, 0x4148, 0xfffe, 0xffff};
    QTest::newRow("high word, low byte") << false << true << QList<quint16>{0x4841, 0x0000, 0xffff, 0xfeff};
    QTest::newRow("low word, low byte") << true << true << QList<quint16>{0x0000, 0x4841, 0xfeff, 0xffff};
}

void tst_ModbusServer::encodesInTheCurrentOrder()
{
    QFETCH(bool, lowWordFirst);
    QFETCH(bool, lowByteFirst);
    QFETCH(QList<quint16>, expected);

    // The order starts wrong and is changed while listening, as a committed
    // configuration changes it.
    BytePosition order = bytePositionFor(!lowWordFirst, !lowByteFirst);
    ModbusRegisterServer server([] { return QList{descriptor(12.5f, 1), descriptor(-2.0f, 0)}; },
                                [&order] { return order; });
    QString error;
    QVERIFY2(server.listen(QHostAddress::LocalHost, Peer::ModbusPort, &error), qPrintable(error));
    order = bytePositionFor(lowWordFirst, lowByteFirst);

    const Read read = readRegisters(0, 4);
    QCOMPARE(read.error, QModbusDevice::NoError);
    QCOMPARE(read.values, expected);
}

void tst_ModbusServer::refusesReadsBeyondTheRegisters()
{
    ModbusRegisterServer server([] { return QList{descriptor(1.0f, 1)}; },
                                [] { return bytePositionFor(false, false); });
    QString error;
    QVERIFY2(server.listen(QHostAddress::LocalHost, Peer::ModbusPort, &error), qPrintable(error));

    const Read read = readRegisters(0, 4);
    QCOMPARE(read.error, QModbusDevice::ProtocolError);
    QCOMPARE(read.replyData, QByteArray(1, char(QModbusPdu::IllegalDataAddress)));
}

void tst_ModbusServer::demoSetDrifts()
{
    const QList<RegisterDescriptor> start = demoRegisters(0);
    const QList<RegisterDescriptor> later = demoRegisters(7000);
    QCOMPARE(start.size(), 3);
    QCOMPARE(later.size(), 3);
    QVERIFY(start[0].value != later[0].value);
    QVERIFY(start[1].value != later[1].value);
    QCOMPARE(start[2].type, 0);
    QCOMPARE(start[2].value, 1.0f);
    QCOMPARE(later[2].value, 0.0f);
}

QTEST_GUILESS_MAIN(tst_ModbusServer)
#include "tst_modbusserver.moc"
