// The Modbus request bytes, how a long read is cut into requests, when a
// reply is whole, the word and byte order maps, and the decoding of replies
// into the texts of the register table.
#include "modbus/exceptionname.h"
#include "modbus/registerblocks.h"
#include "modbus/registerframe.h"
#include "modbus/replyframe.h"
#include "modbus/replymatch.h"

#include <QTest>

// The tests follow a read from request to table text. In the hex frames, bytes 0-1 are the
// transaction, 2-3 the protocol, 4-5 the length of what follows, 6 the unit and 7 the function. A
// register reply goes on with its byte count at 8 and data from 9.
class tst_RegisterFrame : public QObject
{
    Q_OBJECT

private slots:
    void request_data();
    void request();
    void blocks_data();
    void blocks();
    void descriptorLimit_data();
    void descriptorLimit();
    void wholeReply_data();
    void wholeReply();
    void answer_data();
    void answer();
    void exceptionNames();
    void bytePositions_data();
    void bytePositions();
    void decode_data();
    void decode();
    void serverEncoding_data();
    void serverEncoding();
};

void tst_RegisterFrame::request_data()
{
    QTest::addColumn<int>("baseAddress");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QByteArray>("expected");

    // Two registers for each descriptor: 32 descriptors ask for 64, which is 0x40. The length
    // field 6 counts the unit, function, address and quantity.
    QTest::newRow("32 descriptors, 64 registers from 0")
        << 0 << 64 << QByteArray::fromHex("000000000006000300000040");
    QTest::newRow("empty list asks for 0 registers")
        << 0 << 0 << QByteArray::fromHex("000000000006000300000000");
    // 258 is 0x0102, of which only the low byte 0x02 is sent. Long reads therefore have to be cut
    // by registerBlocks() before a request is built.
    QTest::newRow("quantity wraps modulo 256, high byte stays 0")
        << 0 << 258 << QByteArray::fromHex("000000000006000300000002");
    // The address, unlike the quantity, uses both of its bytes: 300 is 0x012c.
    QTest::newRow("one pair from address 300")
        << 300 << 2 << QByteArray::fromHex("0000000000060003012c0002");
}

void tst_RegisterFrame::request()
{
    QFETCH(int, baseAddress);
    QFETCH(int, quantity);
    QFETCH(QByteArray, expected);
    QCOMPARE(readHoldingRegistersRequest(baseAddress, quantity), expected);
    // The optional third argument changes byte 6, the unit, and nothing else; left out, it is 0.
    QCOMPARE(readHoldingRegistersRequest(baseAddress, quantity, 0xff),
             expected.left(6) + "\xff" + expected.mid(7));
}

void tst_RegisterFrame::descriptorLimit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("problem");

    // 32768 entries of two registers fill 0 to 65535 exactly. The next entry would start at 65536,
    // which a 16-bit address cannot express.
    QTest::newRow("32768 end at register 65535") << 32768 << QString();
    QTest::newRow("32769 would wrap to register 0")
        << 32769
        << "32769 register entries do not fit below register 65536 (at most 32768 entries)";
}

void tst_RegisterFrame::descriptorLimit()
{
    QFETCH(int, count);
    QFETCH(QString, problem);
    QCOMPARE(descriptorCountProblem(count), problem);
    // Start plus quantity is one past the last register, hence 65536 and not 65535. Counts with a
    // problem are left out because their registers do not fit.
    if (problem.isEmpty())
        QCOMPARE(registerBlocks(0, 2 * count).constLast().start
                     + registerBlocks(0, 2 * count).constLast().quantity,
                 65536);
}

void tst_RegisterFrame::blocks_data()
{
    QTest::addColumn<int>("baseAddress");
    QTest::addColumn<int>("count");
    // A block holds its first register, its number of registers and the index of its first
    // descriptor.
    QTest::addColumn<QList<RegisterBlock>>("expected");

    // Even an empty list gives one block, so a request still goes out.
    QTest::newRow("empty list: the one request for 0 registers")
        << 0 << 0 << QList<RegisterBlock>{{0, 0, 0}};
    QTest::newRow("32 descriptors: one request") << 0 << 64 << QList<RegisterBlock>{{0, 64, 0}};
    // The protocol allows 125 registers in one read; 124 is the largest even number within that,
    // so no pair is split between two requests.
    QTest::newRow("62 descriptors: one request") << 0 << 124 << QList<RegisterBlock>{{0, 124, 0}};
    QTest::newRow("63 descriptors: 62 and 1")
        << 0 << 126 << QList<RegisterBlock>{{0, 124, 0}, {124, 2, 62}};
    // 258 registers split into 124, 124 and 10. The starts are 0, 124 and 248, and halving them
    // gives the descriptor indexes 0, 62 and 124.
    QTest::newRow("129 descriptors: 62, 62 and 5")
        << 0 << 258 << QList<RegisterBlock>{{0, 124, 0}, {124, 124, 62}, {248, 10, 124}};
    // The base address shifts the register start, 300 + 124 = 424, but not the descriptor index,
    // which stays 124 / 2 = 62.
    QTest::newRow("odd count from address 300")
        << 300 << 125 << QList<RegisterBlock>{{300, 124, 0}, {424, 1, 62}};
}

void tst_RegisterFrame::blocks()
{
    QFETCH(int, baseAddress);
    QFETCH(int, count);
    QFETCH(QList<RegisterBlock>, expected);
    QCOMPARE(registerBlocks(baseAddress, count), expected);
}

void tst_RegisterFrame::wholeReply_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<bool>("timedOut");
    // 0 means that the length cannot be told yet.
    QTest::addColumn<qsizetype>("wholeLength");
    QTest::addColumn<ReadStatus>("status");

    // The length field 7 counts from byte 6 on, so the whole frame has 6 + 7 = 13 bytes: 9 before
    // the data and 4 of data.
    const QByteArray twoRegisters = QByteArray::fromHex("00000000000700030441480000");
    QTest::newRow("nothing yet") << QByteArray() << 2 << true << qsizetype(0)
                                 << ReadStatus::Timeout;
    // The length field ends with the sixth byte, so five bytes tell nothing about the size.
    QTest::newRow("length field not complete")
        << twoRegisters.left(5) << 2 << true << qsizetype(0) << ReadStatus::Timeout;
    QTest::newRow("header alone") << twoRegisters.left(7) << 2 << true << qsizetype(13)
                                  << ReadStatus::Timeout;
    // The status of an unfinished frame depends on why waiting ended: Timeout when time ran out,
    // ShortReply when it did not.
    QTest::newRow("cut in the data, closed by the server")
        << twoRegisters.left(11) << 2 << false << qsizetype(13) << ReadStatus::ShortReply;
    QTest::newRow("whole") << twoRegisters << 2 << false << qsizetype(13) << ReadStatus::Ok;
    // Being whole is judged by the frame's own length field, being Ok by the quantity asked: four
    // registers need 8 data bytes and only 4 are here.
    QTest::newRow("whole, but fewer registers than asked")
        << twoRegisters << 4 << false << qsizetype(13) << ReadStatus::ShortReply;
    // 0x83 is function 3 with the high bit set, and the byte after it is the exception code. 6 + 3
    // gives 9 bytes.
    QTest::newRow("exception frame") << QByteArray::fromHex("000000000003008302") << 2 << false
                                     << qsizetype(9) << ReadStatus::Exception;
    // The field says 0x10, which would mean 22 bytes. An exception frame has a fixed size, so 9 is
    // used and the reader does not wait for bytes that will not come.
    QTest::newRow("exception frame with a wrong length field")
        << QByteArray::fromHex("000000000010008302") << 2 << false << qsizetype(9)
        << ReadStatus::Exception;
    // The code is the ninth byte and only eight are here. Exception may be reported only once the
    // code can be read.
    QTest::newRow("exception code not yet here") << QByteArray::fromHex("0000000000030083") << 2
                                                 << true << qsizetype(9) << ReadStatus::Timeout;
    // This frame is whole by its length field and yet ends before the function code at byte 7.
    // Being whole therefore does not mean that the fields can be read.
    QTest::newRow("6 bytes, length field 0: no function code")
        << QByteArray::fromHex("000000000000") << 2 << false << qsizetype(6)
        << ReadStatus::ShortReply;
    QTest::newRow("7 bytes, length field 1: no function code")
        << QByteArray::fromHex("00000000000100") << 2 << false << qsizetype(7)
        << ReadStatus::ShortReply;
    QTest::newRow("8 bytes, length field 2: no byte count")
        << QByteArray::fromHex("0000000000020003") << 2 << false << qsizetype(8)
        << ReadStatus::ShortReply;
}

void tst_RegisterFrame::wholeReply()
{
    QFETCH(QByteArray, received);
    QFETCH(int, quantity);
    QFETCH(bool, timedOut);
    QFETCH(qsizetype, wholeLength);
    QFETCH(ReadStatus, status);
    QCOMPARE(wholeReplyLength(received), wholeLength);
    // Length 0 needs its own check, or an empty buffer would count as whole because 0 >= 0.
    QCOMPARE(isWholeReply(received), wholeLength > 0 && received.size() >= wholeLength);
    QCOMPARE(readStatus(received, quantity, timedOut), status);
}

// An empty answer column means that nothing was taken; the left column is what the buffer holds
// afterwards.
void tst_RegisterFrame::answer_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("left");

    // The request: transaction 0x0102, unit 7, two registers from 0.
    const QByteArray reply = QByteArray::fromHex("01020000000707030441480000");
    const QByteArray exception = QByteArray::fromHex("010200000003078302");
    QTest::newRow("the answer") << reply << reply << QByteArray();
    QTest::newRow("its exception") << exception << exception << QByteArray();
    // Ten of 13 bytes match so far. They stay in the buffer so that the rest can complete them.
    QTest::newRow("not yet whole") << reply.left(10) << QByteArray() << reply.left(10);
    // The first frame carries transaction 0x0101, not 0x0102. It is dropped by its own length of
    // 13 bytes, which puts the start of the answer at the front.
    QTest::newRow("an earlier transaction's reply first, then the answer")
        << QByteArray::fromHex("01010000000707030400000000") + reply << reply << QByteArray();
    // Taking stops at the first match, so the copy is not looked at in this call.
    QTest::newRow("the answer twice: the copy stays for the next request")
        << reply + reply << reply << reply;
    QTest::newRow("another protocol")
        << QByteArray::fromHex("01020001000707030441480000") << QByteArray() << QByteArray();
    QTest::newRow("another unit") << QByteArray::fromHex("01020000000708030441480000")
                                  << QByteArray() << QByteArray();
    QTest::newRow("function 4") << QByteArray::fromHex("01020000000707040441480000") << QByteArray()
                                << QByteArray();
    // 0x84 is function 4 with the high bit set, so it does not answer a request of function 3,
    // though transaction and unit match.
    QTest::newRow("exception of function 4")
        << QByteArray::fromHex("010200000003078402") << QByteArray() << QByteArray();
    // The frame is whole, 6 + 5 = 11 bytes, but its byte count is 2 where two registers need 4.
    // That makes it no answer, and it is dropped.
    QTest::newRow("byte count of one register")
        << QByteArray::fromHex("0102000000050703024148") << QByteArray() << QByteArray();
    // A length of 0 still makes a frame of six bytes. Dropping those six is what brings the answer
    // behind them to the front.
    QTest::newRow("length field 0, then the answer")
        << QByteArray::fromHex("010200000000") + reply << reply << QByteArray();
    QTest::newRow("length field 1")
        << QByteArray::fromHex("01020000000107") << QByteArray() << QByteArray();
    // The byte count 4 fits the request, so the frame is an answer, although its length field ends
    // it after 11 bytes with two data bytes. The twelfth byte is left over.
    QTest::newRow("length field ends in the data: answers, too short")
        << QByteArray::fromHex("010200000005070304414800")
        << QByteArray::fromHex("0102000000050703044148") << QByteArray::fromHex("00");
}

// Only the frame that answers the request is taken; every whole frame
// before it is dropped, and what follows it is left.
void tst_RegisterFrame::answer()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, left);

    const QByteArray request = QByteArray::fromHex("010200000006070300000002");
    QByteArray buffer = received;
    // takeAnswer() cuts what it takes or drops from the buffer itself. No frame is empty, so an
    // empty array can stand for "nothing taken".
    QCOMPARE(takeAnswer(buffer, request).value_or(QByteArray()), answer);
    QCOMPARE(buffer, left);
    // Run on what takeAnswer() left. A matching part such as the ten bytes of "not yet whole" is
    // shown as it is; a leftover that does not answer the request, like the single 00, gives
    // nothing.
    QCOMPARE(answerSoFar(buffer, request).toByteArray(),
             answersRequest(left, request) ? left : QByteArray());
}

void tst_RegisterFrame::exceptionNames()
{
    QCOMPARE(modbusExceptionText(2), QStringLiteral("exception 2 (illegal data address)"));
    QCOMPARE(modbusExceptionText(11),
             QStringLiteral("exception 11 (gateway target device failed to respond)"));
    // A code without a known name is shown as its number alone, with no brackets.
    QCOMPARE(modbusExceptionText(9), QStringLiteral("exception 9"));
}

void tst_RegisterFrame::bytePositions_data()
{
    // Entry k tells how many bytes the k-th byte of a pair is shifted up: {3, 2, 1, 0} makes the
    // first byte the highest. Each of the four maps is its own inverse, so the same map serves for
    // decoding and for registerPairBytes().
    QTest::addColumn<bool>("lowWordFirst");
    QTest::addColumn<bool>("lowByteFirst");
    QTest::addColumn<BytePosition>("expected");

    QTest::newRow("low word, low byte") << true << true << BytePosition{0, 1, 2, 3};
    QTest::newRow("low word, high byte") << true << false << BytePosition{1, 0, 3, 2};
    QTest::newRow("high word, low byte") << false << true << BytePosition{2, 3, 0, 1};
    QTest::newRow("high word, high byte") << false << false << BytePosition{3, 2, 1, 0};
}

void tst_RegisterFrame::bytePositions()
{
    QFETCH(bool, lowWordFirst);
    QFETCH(bool, lowByteFirst);
    QFETCH(BytePosition, expected);
    QCOMPARE(bytePositionFor(lowWordFirst, lowByteFirst), expected);
}

void tst_RegisterFrame::decode_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("lowWordFirst");
    QTest::addColumn<bool>("lowByteFirst");
    QTest::addColumn<QList<qint32>>("types");
    QTest::addColumn<QStringList>("expected");

    // The length field 0 and byte count 8 stay the same whatever data a row appends, because
    // decoding goes by the size of the reply and not by these fields.
    const QByteArray header = QByteArray::fromHex("000000000000000308");
    // 0x41480000 is 12.5 as a 32-bit float: 1.5625 times 2 to the power of 3.
    const QByteArray twelveAndAHalf = header + QByteArray::fromHex("41480000");
    const QList<qint32> oneFloat{1};
    const QList<qint32> oneInteger{0};

    QTest::newRow("12.5 read high word, high byte")
        << twelveAndAHalf << false << false << oneFloat << QStringList{"12.5"};
    // The bytes of each word change places, giving 0x48410000, which is 197632 as a float.
    QTest::newRow("12.5 bytes read high word, low byte")
        << twelveAndAHalf << false << true << oneFloat << QStringList{"197632"};
    // The words change places, giving 0x00004148. With no exponent bits set this is a denormal
    // float: 16712 times 2 to the power of -149.
    QTest::newRow("12.5 bytes read low word, high byte")
        << twelveAndAHalf << true << false << oneFloat << QStringList{"2.34185e-41"};
    QTest::newRow("12.5 bytes read low word, low byte")
        << twelveAndAHalf << true << true << oneFloat << QStringList{"2.59198e-41"};
    // The integer rows use the same four orders, so their bits can be checked directly: here
    // 0x41480000, and with both swaps 0x00004841, which is 18497.
    QTest::newRow("12.5 bytes as integer, high word, high byte")
        << twelveAndAHalf << false << false << oneInteger << QStringList{"1095237632"};
    QTest::newRow("12.5 bytes as integer, high word, low byte")
        << twelveAndAHalf << false << true << oneInteger << QStringList{"1212219392"};
    QTest::newRow("12.5 bytes as integer, low word, high byte")
        << twelveAndAHalf << true << false << oneInteger << QStringList{"16712"};
    QTest::newRow("12.5 bytes as integer, low word, low byte")
        << twelveAndAHalf << true << true << oneInteger << QStringList{"18497"};

    // From here on the server sends in the order the reader expects, so each row gets 12.5 back.
    QTest::newRow("12.5 sent low word, high byte")
        << header + QByteArray::fromHex("00004148") << true << false << oneFloat
        << QStringList{"12.5"};
    QTest::newRow("12.5 sent high word, low byte")
        << header + QByteArray::fromHex("48410000") << false << true << oneFloat
        << QStringList{"12.5"};
    QTest::newRow("12.5 sent low word, low byte")
        << header + QByteArray::fromHex("00004841") << true << true << oneFloat
        << QStringList{"12.5"};

    // These are the bytes of -2 in the four possible orders, all read with one map. 0xfffeffff,
    // for example, is -65537. The types 2, -1 and 7 are read as integers just like 0.
    QTest::newRow("negative integers in every order")
        << header
               + QByteArray::fromHex("fffffffe"
                                     "fffeffff"
                                     "fffffeff"
                                     "feffffff")
        << false << false << QList<qint32>{0, 2, -1, 7}
        << QStringList{"-2", "-65537", "-257", "-16777217"};
    QTest::newRow("-2 sent low word, low byte") << header + QByteArray::fromHex("feffffff") << true
                                                << true << oneInteger << QStringList{"-2"};
    // The map swaps the bytes of the high word, 00 80 to 80 00, which gives 0x80000000, the sign
    // bit alone.
    QTest::newRow("most negative integer, high word, low byte")
        << header + QByteArray::fromHex("00800000") << false << true << oneInteger
        << QStringList{"-2147483648"};
    // Floats are written with up to six significant digits, and very small ones switch to exponent
    // form.
    QTest::newRow("small float in exponent form")
        << header + QByteArray::fromHex("34210fb6") << false << false << oneFloat
        << QStringList{"1.5e-07"};
    QTest::newRow("only type 1 is a float")
        << header
               + QByteArray::fromHex("41480000"
                                     "41480000")
        << false << false << QList<qint32>{2, 1} << QStringList{"1095237632", "12.5"};

    // Six data bytes hold one whole pair, 6 / 4 = 1. The cut pair gives no text at all, not even
    // an empty one.
    QTest::newRow("reply cut inside the second pair gives only the first")
        << header
               + QByteArray::fromHex("41480000"
                                     "4148")
        << false << false << QList<qint32>{1, 1} << QStringList{"12.5"};
    // An exception frame has nine bytes, exactly as many as stand before the data of a normal
    // reply, so no pair is left to decode.
    QTest::newRow("exception reply gives nothing")
        << QByteArray::fromHex("000000000003008302") << false << false << oneFloat << QStringList{};
    QTest::newRow("empty reply gives nothing")
        << QByteArray() << false << false << oneFloat << QStringList{};
    // Two pairs arrive for one type. The number of texts is the smaller of the whole pairs and the
    // types.
    QTest::newRow("bytes beyond the descriptors are not decoded")
        << twelveAndAHalf + QByteArray::fromHex("41480000") << false << false << oneFloat
        << QStringList{"12.5"};
    QTest::newRow("no descriptors decode nothing")
        << twelveAndAHalf << false << false << QList<qint32>{} << QStringList{};
}

void tst_RegisterFrame::decode()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, lowWordFirst);
    QFETCH(bool, lowByteFirst);
    QFETCH(QList<qint32>, types);
    QFETCH(QStringList, expected);
    // The map comes from bytePositionFor(), so these rows check the map and the decoding together.
    QCOMPARE(decodeRegisterValues(reply, bytePositionFor(lowWordFirst, lowByteFirst), types),
             expected);
}

void tst_RegisterFrame::serverEncoding_data()
{
    QTest::addColumn<bool>("lowWordFirst");
    QTest::addColumn<bool>("lowByteFirst");
    QTest::addColumn<QByteArray>("expected");

    // The expected bytes are those of the "12.5 sent" rows in decode_data(), which ties encoding
    // and decoding to the same wire format.
    QTest::newRow("high word, high byte") << false << false << QByteArray::fromHex("41480000");
    QTest::newRow("low word, high byte") << true << false << QByteArray::fromHex("00004148");
    QTest::newRow("high word, low byte") << false << true << QByteArray::fromHex("48410000");
    QTest::newRow("low word, low byte") << true << true << QByteArray::fromHex("00004841");
}

// A server that encodes 12.5 sends the bytes the monitor decodes back to 12.5.
void tst_RegisterFrame::serverEncoding()
{
    QFETCH(bool, lowWordFirst);
    QFETCH(bool, lowByteFirst);
    QFETCH(QByteArray, expected);
    // The value is passed as its raw bits, so the same call would encode an integer too.
    QCOMPARE(registerPairBytes(0x41480000, bytePositionFor(lowWordFirst, lowByteFirst)), expected);
}

QTEST_APPLESS_MAIN(tst_RegisterFrame)
#include "tst_registerframe.moc"
