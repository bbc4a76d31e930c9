// The bytes of the three datagrams a transfer sends.
#include "update/transferdatagrams.h"

#include <QtTest>

class TestTransferDatagrams : public QObject
{
    Q_OBJECT

private slots:
    void start_data();
    void start();
    void fileData_data();
    void fileData();
    void end();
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
    QTest::newRow("code 255 is sent as is, 256 and above as 0")
        << QString::fromUtf16(u"a\u00ff\u0100\u20acb")
        << QByteArray::fromHex("11000561ff000062");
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
    QTest::newRow("255 bytes: high byte still 0") << QByteArray(255, 'a') << QByteArray::fromHex("1500ff");
    QTest::newRow("256 bytes: high byte 1") << QByteArray(256, 'b') << QByteArray::fromHex("150100");
    QTest::newRow("full chunk of 500: 1 and 244") << QByteArray(500, '\0') << QByteArray::fromHex("1501f4");
}

void TestTransferDatagrams::fileData()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QByteArray, header);
    QCOMPARE(fileDataDatagram(chunk).toHex(), (header + chunk).toHex());
}

void TestTransferDatagrams::end()
{
    QCOMPARE(fileTransferEndDatagram().toHex(), QByteArray("13"));
}

QTEST_APPLESS_MAIN(TestTransferDatagrams)
#include "tst_transferdatagrams.moc"
