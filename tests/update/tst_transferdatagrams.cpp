// The bytes of the three datagrams a transfer sends.
#include "update/transferdatagrams.h"

#include <QtTest>

// Checks the datagram builders against bytes written out by hand, and the decoder against both
// built and malformed datagrams. Each _data method fills the table that its namesake reads row by
// row; the end datagram takes no input and needs no table. Start and file data share one layout: a
// kind byte, a two-byte length with the high byte first, then the payload.
class TestTransferDatagrams : public QObject
{
    Q_OBJECT

private slots:
    void start_data();
    void start();
    void fileData_data();
    void fileData();
    void end();
    void payload_data();
    void payload();
};

void TestTransferDatagrams::start_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("software target: 19 path bytes")
        << QStringLiteral("/home/Converter_new")
        << QByteArray::fromHex("110013") + "/home/Converter_new";
    QTest::newRow("factory-reset tool target: 21 path bytes")
        << QStringLiteral("/home/ConvFactRes_new")
        << QByteArray::fromHex("110015") + "/home/ConvFactRes_new";
    // Five UTF-16 units give five payload bytes, hence the length 0005: a character that does not
    // fit in one byte still keeps its place, as 00.
    QTest::newRow("code 255 is sent as is, 256 and above as 0")
        << QString::fromUtf16(u"a\u00ff\u0100\u20acb") << QByteArray::fromHex("11000561ff000062");
    // 300 is 1 * 256 + 44, so the length bytes are 01 and 2c.
    QTest::newRow("length above 255 uses the high byte")
        << QString(300, QLatin1Char('x')) << QByteArray::fromHex("11012c") + QByteArray(300, 'x');
    QTest::newRow("empty path") << QString() << QByteArray::fromHex("110000");
}

void TestTransferDatagrams::start()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QCOMPARE(fileTransferStartDatagram(path).toHex(), expected.toHex());
}

void TestTransferDatagrams::fileData_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("one byte") << QByteArray(1, '\x7f') << QByteArray::fromHex("150001");
    QTest::newRow("255 bytes: high byte still 0")
        << QByteArray(255, 'a') << QByteArray::fromHex("1500ff");
    QTest::newRow("256 bytes: high byte 1")
        << QByteArray(256, 'b') << QByteArray::fromHex("150100");
    // The zero bytes also show that the length is the array's size and does not stop at a
    // terminator.
    QTest::newRow("full chunk of 500: 1 and 244")
        << QByteArray(500, '\0') << QByteArray::fromHex("1501f4");
}

void TestTransferDatagrams::fileData()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QByteArray, header);
    QCOMPARE(fileDataDatagram(chunk).toHex(), (header + chunk).toHex());
}

void TestTransferDatagrams::end() { QCOMPARE(fileTransferEndDatagram().toHex(), QByteArray("13")); }

void TestTransferDatagrams::payload_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("consistent");
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("a built FileData round-trips")
        << fileDataDatagram(QByteArray(300, 'c')) << true << QByteArray(300, 'c');
    QTest::newRow("a built start round-trips")
        << fileTransferStartDatagram(QStringLiteral("/home/Converter_new")) << true
        << QByteArray("/home/Converter_new");
    // An empty payload is still a value: the decoder has to return an empty array here, not an
    // empty optional.
    QTest::newRow("empty payload") << QByteArray::fromHex("110000") << true << QByteArray();
    // Two bytes cannot hold the three-byte header.
    QTest::newRow("header cut short") << QByteArray::fromHex("1500") << false << QByteArray();
    // Declares 1 byte but carries 61 and 62; the surplus makes the datagram inconsistent rather
    // than being cut off.
    QTest::newRow("one byte more than declared")
        << QByteArray::fromHex("1500016162") << false << QByteArray();
    QTest::newRow("one byte less than declared")
        << QByteArray::fromHex("15000261") << false << QByteArray();
}

void TestTransferDatagrams::payload()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, consistent);
    QFETCH(QByteArray, payload);
    const std::optional<QByteArray> decoded = transferPayload(datagram);
    QCOMPARE(decoded.has_value(), consistent);
    // Without a value there is nothing to dereference, so the payload column counts only for
    // consistent rows.
    if (consistent)
        QCOMPARE(decoded->toHex(), payload.toHex());
}

QTEST_APPLESS_MAIN(TestTransferDatagrams)
#include "tst_transferdatagrams.moc"
