// Routing of the Converter's replies by kind and length, and the finish tag.
#include "link/commanddatagram.h"

#include <QTest>

// The test table stores its cells by metatype, so ReplyRoute has to be known as one before it can
// be a column.
Q_DECLARE_METATYPE(ReplyRoute)

namespace {
// The length must be at least 1, because the kind is written over byte 0. The empty datagram
// therefore has a row of its own that does not use this helper.
QByteArray kindThenZeros(int kind, int length)
{
    QByteArray datagram(length, '\0');
    datagram[0] = char(kind);
    return datagram;
}

QByteArray tagged(const char *hexKind, const QByteArray &tag)
{
    return QByteArray::fromHex(hexKind) + tag;
}

// Built with an explicit size, so the tag is copied whole whatever bytes it holds and no
// terminator is needed.
const QByteArray Tag(Peer::FinishTag.data(), int(Peer::FinishTag.size()));
} // namespace

class TestCommandDatagram : public QObject
{
    Q_OBJECT

private slots:
    void routesByKindAndLength_data();
    void routesByKindAndLength();
    void finishTag_data();
    void finishTag();
};

// The rows cover each accepted kind, the kinds the program itself sends, and values next to the
// accepted ones such as 5, 23 and 253. A reply with a request's kind must be dropped, even at a
// plausible length.
void TestCommandDatagram::routesByKindAndLength_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<ReplyRoute>("route");

    QTest::newRow("empty") << QByteArray() << ReplyRoute::Drop;
    QTest::newRow("kind 0") << kindThenZeros(0, 60) << ReplyRoute::Drop;
    // The kind, two version bytes and the 47-byte fixed part make 50 bytes. The shortest accepted
    // reply has one byte more, so 50 and 51 sit on either side of the limit.
    QTest::newRow("StoredSettings of 50 bytes") << kindThenZeros(2, 50) << ReplyRoute::Drop;
    QTest::newRow("StoredSettings of 51 bytes")
        << kindThenZeros(2, 51) << ReplyRoute::StoredSettings;
    QTest::newRow("one byte holding 4") << kindThenZeros(4, 1) << ReplyRoute::NewSettingsAck;
    QTest::newRow("NewSettingsAck with extra bytes")
        << kindThenZeros(4, 9) << ReplyRoute::NewSettingsAck;
    QTest::newRow("FileTransferStartAck")
        << kindThenZeros(18, 1) << ReplyRoute::FileTransferStartAck;
    QTest::newRow("FileTransferEndAck") << kindThenZeros(20, 3) << ReplyRoute::FileTransferEndAck;
    QTest::newRow("FileDataAck") << kindThenZeros(22, 1) << ReplyRoute::FileDataAck;
    // Routing looks at the kind alone here and accepts an acknowledgement without its tag. The tag
    // is a separate check, made by carriesFinishTag().
    QTest::newRow("FinishAck of 1 byte") << kindThenZeros(254, 1) << ReplyRoute::FinishAck;
    QTest::newRow("own request kind 1") << kindThenZeros(1, 1) << ReplyRoute::Drop;
    QTest::newRow("own request kind 3") << kindThenZeros(3, 60) << ReplyRoute::Drop;
    QTest::newRow("own request kind 255") << tagged("ff", Tag) << ReplyRoute::Drop;
    QTest::newRow("own request kind 17") << kindThenZeros(17, 22) << ReplyRoute::Drop;
    QTest::newRow("kind 5") << kindThenZeros(5, 1) << ReplyRoute::Drop;
    QTest::newRow("kind 23") << kindThenZeros(23, 1) << ReplyRoute::Drop;
    QTest::newRow("kind 253") << kindThenZeros(253, 4) << ReplyRoute::Drop;
}

void TestCommandDatagram::routesByKindAndLength()
{
    QFETCH(QByteArray, datagram);
    QFETCH(ReplyRoute, route);
    QCOMPARE(routeReply(datagram), route);
}

void TestCommandDatagram::finishTag_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("accepted");

    // This copy detaches on the write below, so the shared Tag keeps its bytes. Index 2 is the
    // last byte of the three-byte tag, which shows that the comparison runs to its end.
    QByteArray otherTag = Tag;
    otherTag[2] = char(otherTag.at(2) + 1);
    QTest::newRow("kind and tag") << tagged("fe", Tag) << true;
    QTest::newRow("one tag byte differs") << tagged("fe", otherTag) << false;
    // Kind, three tag bytes and one extra make five. The length has to match exactly, so a correct
    // beginning is not enough.
    QTest::newRow("five bytes with the tag") << tagged("fe", Tag + 'x') << false;
    QTest::newRow("tag cut short") << tagged("fe", Tag.left(2)) << false;
    QTest::newRow("kind only") << QByteArray::fromHex("fe") << false;
}

void TestCommandDatagram::finishTag()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, accepted);
    QCOMPARE(carriesFinishTag(datagram), accepted);
}

QTEST_APPLESS_MAIN(TestCommandDatagram)
#include "tst_commanddatagram.moc"
