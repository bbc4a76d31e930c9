// The simulator's Modbus endpoint as standard Modbus clients see it: the
// served registers, their word and byte order, refused requests and broken
// frames; Qt's client, libmodbus's and mbpoll, each with its own unit
// identifier.
#include "link/peercontract.h"
#include "modbus/demoregisters.h"
#include "modbus/modbusanswer.h"
#include "modbus/modbusserver.h"
#include "tests/support/simprocess.h"

#include <QModbusReply>
#include <QModbusTcpClient>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#ifdef HAVE_LIBMODBUS
#include <modbus.h>

#include <cerrno>
#endif

namespace {
// Only value and type are filled in; source and address keep what RegisterDescriptor gives them.
// In these tests type 1 puts the value on the wire as a 32-bit float, so 12.5 becomes 41 48 00 00,
// and type 0 as a signed 32-bit integer, so -2 becomes ff ff ff fe.
RegisterDescriptor descriptor(float value, qint32 type)
{
    RegisterDescriptor d;
    d.value = value;
    d.type = type;
    return d;
}

// A finished read of holding registers from a client on loopback port 502.
struct Read {
    // Stays NoError only if the connection was made and the reply finished without error. An
    // exception reply from the server shows up as ProtocolError.
    QModbusDevice::Error error = QModbusDevice::NoError;
    // The raw reply's data: for an exception reply, its exception code. Read
    // as bytes, since Qt's inline exception helpers trip UBSan on 6.4.
    QByteArray replyData;
    QList<quint16> values;
};

// Makes a fresh connection for one read and blocks until it has an outcome. Failures are returned
// in Read::error rather than checked here, because a QVERIFY in a helper would only leave the
// helper and not the test.
Read readRegisters(int start, int count)
{
    QModbusTcpClient client;
    client.setConnectionParameter(QModbusDevice::NetworkAddressParameter,
                                  QStringLiteral("127.0.0.1"));
    client.setConnectionParameter(QModbusDevice::NetworkPortParameter, int(Peer::ModbusPort));
    client.connectDevice();
    Read read;
    // connectDevice() returns before the connection stands. qWaitFor runs the event loop
    // meanwhile, which the client needs to make progress, as does a server object living in the
    // test's own thread.
    if (!QTest::qWaitFor([&] { return client.state() == QModbusDevice::ConnectedState; })) {
        read.error = QModbusDevice::ConnectionError;
        return read;
    }
    // The last argument is the unit identifier, so Qt's client asks as unit 0 here.
    QModbusReply *reply = client.sendReadRequest(QModbusDataUnit(QModbusDataUnit::HoldingRegisters,
                                                                 start, quint16(count)),
                                                 0);
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }))
        read.error = QModbusDevice::TimeoutError;
    else
        read.error = reply->error();
    // Taken whatever the outcome: an exception reply leaves one byte here and no values. Both
    // fields are copied out before the reply is deleted, which falls to the caller of
    // sendReadRequest.
    read.replyData = reply->rawResult().data();
    read.values = reply->result().values();
    delete reply;
    client.disconnectDevice();
    return read;
}

// 12.5 and -2, high word and high byte first.
const QList<quint16> FourRegisters{0x4148, 0x0000, 0xffff, 0xfffe};

// The pieces written one after the other to the server on port 502, and what
// came back until `expected` bytes had arrived or the server closed.
struct Talk {
    QByteArray reply;
    // Also false when no connection was made, so a test expecting a close does not mistake a
    // failed connection for one.
    bool closed = false;
};

// An `expected` of 0 means waiting for the server to close, since no byte count can then end the
// wait early. Without a connection the result is empty and not closed, which matches none of the
// rows of overTcp_data().
Talk talk(const QList<QByteArray> &pieces, qsizetype expected)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, Peer::ModbusPort);
    Talk talk;
    if (!QTest::qWaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }))
        return talk;
    for (const QByteArray &piece : pieces) {
        client.write(piece);
        // Flushing and then running the event loop for 20 ms gives a piece time to arrive by
        // itself. Written back to back, the pieces could reach the server as one chunk and the
        // reassembly of a split request would go untested.
        client.flush();
        QTest::qWait(20);
    }
    // On a time-out the caller sees what came, or that nothing did.
    static_cast<void>(QTest::qWaitFor([&] {
        // Bytes are collected before the state is looked at, so an answer sent just before a close
        // is still part of the result. Surplus bytes that came along are kept too and make the
        // caller's comparison fail.
        talk.reply += client.readAll();
        talk.closed = client.state() == QAbstractSocket::UnconnectedState;
        return talk.closed || (expected > 0 && talk.reply.size() >= expected);
    }));
    return talk;
}

// A descriptor file serving 12.5 and -2, as FourRegisters.
QString writeRegisterFile(const QTemporaryDir &directory)
{
    const QString name = directory.filePath("registers.json");
    // The file is closed when this object goes out of scope, so the text is written out before the
    // caller starts a simulator that reads it.
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write("[{\"register\":{\"value\":12.5,\"type\":1}},{\"register\":{\"value\":-2,"
                   "\"type\":0}}]");
    return name;
}
} // namespace

// Three levels are tested: the frame and answer functions on plain bytes, a ModbusRegisterServer
// inside the test process, and the simulator as a separate process. The last two are reached on
// the one fixed port Peer::ModbusPort, so two of these tests cannot run at the same time, and
// anything else holding that port makes them fail.
class tst_ModbusServer : public QObject
{
    Q_OBJECT

private slots:
    void encodesInTheCurrentOrder_data();
    void encodesInTheCurrentOrder();
    void refusesReadsBeyondTheRegisters();
    void frames_data();
    void frames();
    void answers_data();
    void answers();
    void overTcp_data();
    void overTcp();
    void libmodbusWithItsDefaults();
    void mbpollWithItsDefaults();
    void demoSetDrifts();
    void demoPaceChosenByOption_data();
    void demoPaceChosenByOption();
};

// Word order and byte order are independent, hence four rows. Only the two words within a value,
// or the two bytes within a word, change places; the float stays in registers 0 and 1 and the
// integer in 2 and 3.
void tst_ModbusServer::encodesInTheCurrentOrder_data()
{
    QTest::addColumn<bool>("lowWordFirst");
    QTest::addColumn<bool>("lowByteFirst");
    QTest::addColumn<QList<quint16>>("expected");

    // 12.5 is 41 48 00 00; -2 is ff ff ff fe.
    QTest::newRow("high word, high byte")
        << false << false << QList<quint16>{0x4148, 0x0000, 0xffff, 0xfffe};
    QTest::newRow("low word, high byte")
        << true << false << QList<quint16>{0x0000, 0x4148, 0xfffe, 0xffff};
    QTest::newRow("high word, low byte")
        << false << true << QList<quint16>{0x4841, 0x0000, 0xffff, 0xfeff};
    // Both swaps together reverse the four bytes of a value: 41 48 00 00 goes out as 00 00 48 41.
    QTest::newRow("low word, low byte")
        << true << true << QList<quint16>{0x0000, 0x4841, 0xfeff, 0xffff};
}

// Proves that the server asks for the order when it answers and does not keep the one it had when
// it began to listen.
void tst_ModbusServer::encodesInTheCurrentOrder()
{
    QFETCH(bool, lowWordFirst);
    QFETCH(bool, lowByteFirst);
    QFETCH(QList<quint16>, expected);

    // The order starts wrong and is changed while listening, as a committed
    // configuration changes it.
    BytePosition order = bytePositionFor(!lowWordFirst, !lowByteFirst);
    // The second function captures `order` by reference, so `order` has to be declared before the
    // server and outlive it.
    ModbusRegisterServer server(
        [] {
            return QList{descriptor(12.5f, 1), descriptor(-2.0f, 0)};
        },
        [&order] { return order; });
    QString error;
    QVERIFY2(server.listen(QHostAddress::LocalHost, Peer::ModbusPort, &error), qPrintable(error));
    // This must come after listen() and before the read. A server that had kept the earlier order
    // would answer with words and bytes both the wrong way round and fail every row.
    order = bytePositionFor(lowWordFirst, lowByteFirst);

    const Read read = readRegisters(0, 4);
    QCOMPARE(read.error, QModbusDevice::NoError);
    QCOMPARE(read.values, expected);
}

// One descriptor fills registers 0 and 1, so a read of four from 0 runs two past the end. The
// request is refused as a whole; the two registers that exist are not returned on their own.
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

// A Modbus TCP frame starts with transaction identifier, protocol identifier and length, two bytes
// each. The length counts what follows it, from the unit identifier on, so a whole frame has 6
// more bytes than its length field says. The length reported is 0 unless the verdict is Whole.
void tst_ModbusServer::frames_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<qsizetype>("length");

    const auto incomplete = int(RequestFrameCheck::Incomplete);
    const auto malformed = int(RequestFrameCheck::Malformed);
    const auto whole = int(RequestFrameCheck::Whole);
    QTest::newRow("nothing") << QByteArray() << incomplete << qsizetype(0);
    QTest::newRow("header alone") << QByteArray::fromHex("00010000000601") << incomplete
                                  << qsizetype(0);
    // Length field 6 makes 6 + 6 = 12 bytes. The next row expects the same 12 although 14 bytes
    // are there, so that the caller can take one frame off and keep the rest.
    QTest::newRow("whole read") << QByteArray::fromHex("000100000006010300000004") << whole
                                << qsizetype(12);
    QTest::newRow("a whole frame and the start of the next")
        << QByteArray::fromHex("000100000006010300000004"
                               "0002")
        << whole << qsizetype(12);
    // Four bytes are enough for the verdict. Answering Incomplete here would leave the connection
    // waiting for bytes that cannot mend the frame.
    QTest::newRow("protocol identifier 1, known before the length")
        << QByteArray::fromHex("00010001") << malformed << qsizetype(0);
    QTest::newRow("length field 0")
        << QByteArray::fromHex("000100000000") << malformed << qsizetype(0);
    // A length of 1 has room for the unit identifier but not for a function code, so 2 is the
    // smallest length accepted.
    QTest::newRow("length field 1")
        << QByteArray::fromHex("00010000000101") << malformed << qsizetype(0);
    QTest::newRow("length field 2: unit and function")
        << QByteArray::fromHex("0001000000020141") << whole << qsizetype(8);
    // 0x0100 is 256, while the unit identifier and the largest Modbus request together take 1 +
    // 253 = 254 bytes. The six bytes up to the length field suffice to refuse it.
    QTest::newRow("length field beyond a Modbus TCP frame")
        << QByteArray::fromHex("000100000100") << malformed << qsizetype(0);
}

void tst_ModbusServer::frames()
{
    QFETCH(QByteArray, received);
    QFETCH(int, verdict);
    QFETCH(qsizetype, length);
    const RequestFrameCheck check = checkRequestFrame(received);
    QCOMPARE(int(check.verdict), verdict);
    QCOMPARE(check.length, length);
}

// An answer repeats the request's transaction and unit identifiers and carries its own length. An
// exception has length 3: unit, function code with its top bit set, exception code. Function 06
// thus comes back as 86, and 10 as 90. The registers read are those of FourRegisters.
void tst_ModbusServer::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("expected");

    // The length 0b is 11: unit, function and byte count, then 8 bytes for four registers.
    QTest::newRow("read, unit 0 (the assistant's)")
        << QByteArray::fromHex("000100000006000300000004")
        << QByteArray::fromHex("00010000000b00030841480000fffffffe");
    // Registers 1 and 2 are the low half of 12.5 and the high half of -2: a read may start and end
    // in the middle of a value.
    QTest::newRow("read, unit 1 (mbpoll's default)")
        << QByteArray::fromHex("000200000006010300010002")
        << QByteArray::fromHex("000200000007010304"
                               "0000ffff");
    QTest::newRow("read, unit 255 (libmodbus's default)")
        << QByteArray::fromHex("000300000006ff0300030001")
        << QByteArray::fromHex("000300000005ff0302"
                               "fffe");
    QTest::newRow("write single register: illegal function")
        << QByteArray::fromHex("000400000006ff0600000001")
        << QByteArray::fromHex("000400000003ff8601");
    QTest::newRow("write multiple registers: illegal function")
        << QByteArray::fromHex("0005000000090110000000010200"
                               "05")
        << QByteArray::fromHex("000500000003019001");
    QTest::newRow("read input registers: illegal function")
        << QByteArray::fromHex("000600000006010400000001")
        << QByteArray::fromHex("000600000003018401");
    QTest::newRow("unknown function, no data: illegal function")
        << QByteArray::fromHex("0007000000020141") << QByteArray::fromHex("00070000000301c101");
    QTest::newRow("quantity 0: illegal value") << QByteArray::fromHex("000800000006010300000000")
                                               << QByteArray::fromHex("000800000003018303");
    // 125 registers is the protocol's limit for one read. 126 also reaches past the four registers
    // served, yet the answer is 03 and not 02, so the quantity has to be checked before the
    // address range.
    QTest::newRow("quantity 126: illegal value") << QByteArray::fromHex("00090000000601030000007e")
                                                 << QByteArray::fromHex("000900000003018303");
    QTest::newRow("quantity 125 beyond the registers: illegal address")
        << QByteArray::fromHex("000a0000000601030000007d")
        << QByteArray::fromHex("000a00000003018302");
    // The start is valid, but 3 + 2 = 5 goes past the four registers. Checking the start address
    // alone would let this through.
    QTest::newRow("last register and one beyond: illegal address")
        << QByteArray::fromHex("000b00000006010300030002")
        << QByteArray::fromHex("000b00000003018302");
    // The length field is 7 and matches the bytes sent, so the frame itself is whole; it is the
    // read request inside that has six bytes instead of five.
    QTest::newRow("read with a byte too many: illegal value")
        << QByteArray::fromHex("000c0000000701030000000100")
        << QByteArray::fromHex("000c00000003018303");
}

void tst_ModbusServer::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, expected);
    // Compared as hex so that a mismatch is printed as readable bytes.
    QCOMPARE(answerRequest(request, FourRegisters).toHex(), expected.toHex());
}

void tst_ModbusServer::overTcp_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("closed");

    const QByteArray read = QByteArray::fromHex("000100000006010300000002");
    const QByteArray answer = QByteArray::fromHex("000100000007010304"
                                                  "41480000");
    // The cuts fall inside the protocol identifier and after the function code, so the server has
    // to hold on to an unfinished header first and then to an unfinished request.
    QTest::newRow("request in three pieces")
        << QList<QByteArray>{read.left(3), read.mid(3, 5), read.mid(8)} << answer << false;
    // Both requests arrive together and both need an answer, 2 × 13 = 26 bytes. A server handling
    // one frame per arrival would leave the second unanswered.
    QTest::newRow("two requests in one piece")
        << QList<QByteArray>{read + read} << answer + answer << false;
    QTest::newRow("protocol identifier 1: closed unanswered")
        << QList<QByteArray>{QByteArray::fromHex("000100010006010300000002")} << QByteArray()
        << true;
    // A valid read follows the broken frame. It must stay unanswered, because after a bad length
    // there is no telling where the next frame begins.
    QTest::newRow("length field 0: closed unanswered")
        << QList<QByteArray>{QByteArray::fromHex("000100000000"), read} << QByteArray() << true;
    QTest::newRow("length field 1: closed unanswered")
        << QList<QByteArray>{QByteArray::fromHex("00010000000101"), read} << QByteArray() << true;
    // The answer to the good frame has to get out before the connection closes, even though the
    // broken frame came in the same piece.
    QTest::newRow("a request answered, then a broken one closes")
        << QList<QByteArray>{read + QByteArray::fromHex("000200000000")} << answer << true;
}

void tst_ModbusServer::overTcp()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, expected);
    QFETCH(bool, closed);

    ModbusRegisterServer server(
        [] {
            return QList{descriptor(12.5f, 1), descriptor(-2.0f, 0)};
        },
        [] { return bytePositionFor(false, false); });
    QString error;
    QVERIFY2(server.listen(QHostAddress::LocalHost, Peer::ModbusPort, &error), qPrintable(error));
    // Rows ending in a close pass 0, so that talk() waits for the close itself instead of stopping
    // at the last byte of the answer.
    const Talk result = talk(pieces, closed ? 0 : expected.size());
    QCOMPARE(result.reply.toHex(), expected.toHex());
    QCOMPARE(result.closed, closed);
}

// libmodbus's TCP client sends unit identifier 255 unless told otherwise.
void tst_ModbusServer::libmodbusWithItsDefaults()
{
#ifdef HAVE_LIBMODBUS
    QTemporaryDir directory;
    // The state file lies in a new, empty directory, so no earlier configuration can change the
    // word and byte order that FourRegisters assumes. The directory is declared before the
    // simulator so that it outlasts it. The Modbus endpoint stays at Peer::ModbusPort despite the
    // port 0 given here.
    SimProcess simulator({"--port", "0", "--quiet", "--state", directory.filePath("state.json"),
                          "--registers", writeRegisterFile(directory)});
    QVERIFY2(simulator.waitUntilListening(), qPrintable(simulator.errorOutput));

    modbus_t *context = modbus_new_tcp("127.0.0.1", Peer::ModbusPort);
    QVERIFY(context);
    QCOMPARE(modbus_connect(context), 0);
    quint16 registers[4] = {};
    const int read = modbus_read_registers(context, 0, 4, registers);
    const int written = modbus_write_register(context, 0, 1);
    // errno is saved at once, since closing the connection may overwrite it. The results are
    // checked only after the context is freed, because a failing QCOMPARE leaves the function.
    const int writeError = errno;
    modbus_close(context);
    modbus_free(context);

    QCOMPARE(read, 4);
    QCOMPARE(QList<quint16>(registers, registers + 4), FourRegisters);
    QCOMPARE(written, -1);
    // libmodbus turns exception code 1, illegal function, into this errno value, which tells a
    // refused write from a lost connection.
    QCOMPARE(writeError, int(EMBXILFUN));
#else
    QSKIP("libmodbus was not found when this test was built");
#endif
}

// mbpoll reads holding register 1 (register 0 on the wire) of unit 1.
void tst_ModbusServer::mbpollWithItsDefaults()
{
    const QString mbpoll = QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
    if (mbpoll.isEmpty())
        QSKIP("mbpoll is not installed");
    QTemporaryDir directory;
    SimProcess simulator({"--port", "0", "--quiet", "--state", directory.filePath("state.json"),
                          "--registers", writeRegisterFile(directory)});
    QVERIFY2(simulator.waitUntilListening(), qPrintable(simulator.errorOutput));

    QProcess poll;
    // Once, rather than every second until stopped.
    poll.start(mbpoll, {"-1", "127.0.0.1"});
    QVERIFY(poll.waitForFinished(10000));
    const QString output = QString::fromLocal8Bit(poll.readAllStandardOutput());
    QVERIFY2(poll.exitCode() == 0, qPrintable(output));
    // 16712 is 0x4148, the high word of 12.5.
    QVERIFY2(output.contains(QRegularExpression(QStringLiteral("\\[1\\]:\\s+16712\\b"))),
             qPrintable(output));
}

// demoRegisters() takes the time as an argument, so seven seconds pass without waiting. The
// drifting values only have to differ; the status is exact, 1 at 0 ms and 0 at 7000 ms, on either
// side of the five seconds of cleaning.
void tst_ModbusServer::demoSetDrifts()
{
    const QList<RegisterDescriptor> start = demoRegisters(0, DemoPace::Fast);
    const QList<RegisterDescriptor> later = demoRegisters(7000, DemoPace::Fast);
    QCOMPARE(start.size(), 3);
    QCOMPARE(later.size(), 3);
    QVERIFY(start[0].value != later[0].value);
    QVERIFY(start[1].value != later[1].value);
    QCOMPARE(start[2].type, 0);
    QCOMPARE(start[2].value, 1.0f);
    QCOMPARE(later[2].value, 0.0f);
}

void tst_ModbusServer::demoPaceChosenByOption_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<quint16>("status");

    // Read within seconds of the start: the fast pace cleans the prism for
    // the first five seconds of each minute, the plant measures then.
    QTest::newRow("plant by default") << QStringList{} << quint16(0);
    QTest::newRow("fast") << QStringList{"--demo-pace", "fast"} << quint16(1);
}

// The three demo values take two registers each, so the status is in 4 and 5. Register 4 would
// read 0 for both paces and could not tell them apart. The fast row depends on timing: read after
// the cleaning has ended, it would see 0 and fail.
void tst_ModbusServer::demoPaceChosenByOption()
{
    QFETCH(QStringList, option);
    QFETCH(quint16, status);

    QTemporaryDir directory;
    SimProcess simulator(
        QStringList{"--port", "0", "--quiet", "--state", directory.filePath("state.json")}
        + option);
    QVERIFY2(simulator.waitUntilListening(), qPrintable(simulator.errorOutput));
    // The status's low word: a fresh Converter sends the high word first.
    const Read read = readRegisters(5, 1);
    QCOMPARE(read.error, QModbusDevice::NoError);
    QCOMPARE(read.values, QList<quint16>{status});
}

// The sockets, event loop waits and QProcess used here need an application object, which
// QTEST_APPLESS_MAIN would not create; a GUI is not needed.
QTEST_GUILESS_MAIN(tst_ModbusServer)
#include "tst_modbusserver.moc"
