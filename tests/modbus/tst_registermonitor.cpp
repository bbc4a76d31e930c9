// The register monitor in the window: the descriptor file into the table,
// reads against scripted Modbus replies, and the trace controls.
#include "mainwindow.h"
#include "openfiledialog.h"
#include "tests/support/hostilemodbus.h"
#include "tests/support/ownedloopback.h"
#include "tests/support/scriptedmodbuspeer.h"
#include "tests/support/simprocess.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Not strict JSON: the last value is a bare abc. The file must still give three rows. The name
// loses its space (TankLevel), the quoted address "2" counts as a number, and both the missing
// value of Status and the unreadable one of Flow show as 0.
const QByteArray WorkedExample =
    "{ \"registers\": [\n"
    "  { \"register\" : { \"address\": 0, \"source\": \"Tank Level\", \"value\": 0, \"type\": 1, "
    "\"isrw\": false } },\n"
    "  { \"register\":{\"address\":\"2\",\"source\":\"Status\",\"type\":0,\"isrw\":true} },\n"
    "  { \"register\":{\"address\":4,\"source\":\"Flow\",\"value\":abc} }\n"
    "] }\n";

// A float and an integer register with values that no read below produces.
const QByteArray FloatAndInteger =
    "[{\"register\":{\"address\":10,\"source\":\"Level\",\"value\":99.5,\"type\":1}},"
    " {\"register\":{\"address\":12,\"source\":\"Code\",\"value\":7,\"type\":0}}]";

// A reply carrying the given register data, its length field and byte count
// to match.
QByteArray reply(const QByteArray &dataHex)
{
    // Nine bytes go before the data: four zeros, the two-byte length, unit 0, function 3 and the
    // byte count. The length counts from the unit on, so 8 data bytes give length 11, byte count 8
    // and 17 bytes in all. Length and count are written as one byte each, so the data must stay at
    // 252 bytes or less.
    const QByteArray data = QByteArray::fromHex(dataHex);
    QByteArray frame = QByteArray::fromHex("00000000");
    frame.append(char(0))
        .append(char(3 + data.size()))
        .append(char(0))
        .append(char(3))
        .append(char(data.size()));
    return frame + data;
}

// Where the scripted peers and the simulators of these tests listen.
const QString Converter = OwnedLoopback::converterOf(OwnedLoopback::Program::RegisterMonitor);

class MonitorFixture
{
public:
    explicit MonitorFixture(const QByteArray &fileContent)
    {
        // The QFile is local, so it is flushed and closed when the constructor ends, before a test
        // can make the window open it.
        fileName = directory.filePath(QStringLiteral("registers.json"));
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly))
            file.write(fileContent);
        answerDialogWith(fileName);
        // Sends the window's reads to the address where the tests' peers and simulators listen.
        window.findChild<QLineEdit *>("leCurrentLan1Ip")->setText(Converter);
    }
    // The provider is set outside the fixture and captures this, so it has to be replaced before
    // the fixture goes away.
    ~MonitorFixture() { setOpenFileNameProvider({}); }

    // Replaces the answer for later dialogs. The list of calls belongs to the fixture and keeps
    // growing across replacements, so a test can count the dialogs of its whole run. An empty
    // answer plays a cancelled dialog.
    void answerDialogWith(const QString &answer)
    {
        setOpenFileNameProvider([this, answer](QWidget *parent, const QString &caption,
                                               const QString &directory, const QString &filter) {
            // Here directory is the start directory passed to the dialog; it hides the fixture's
            // temporary directory of the same name.
            dialogCalls.append(QStringList{caption, directory, filter});
            dialogParent = parent;
            return answer;
        });
    }
    // Only checks the buttons. The window takes the order over when a descriptor file is loaded or
    // evaluateByteOrder runs, so call this before the first slot that loads.
    void setOrder(bool lowWordFirst, bool lowByteFirst)
    {
        radio(lowWordFirst ? "rbWordOrder_1" : "rbWordOrder_2")->setChecked(true);
        radio(lowByteFirst ? "rbByteOrder_1" : "rbByteOrder_2")->setChecked(true);
    }
    QRadioButton *radio(const char *name) { return window.findChild<QRadioButton *>(name); }
    QTableWidget *table() { return window.findChild<QTableWidget *>("twRegisters"); }
    // Calls the slot by name through the meta-object, which also reaches private slots. The window
    // lives in the same thread, so the call is direct and its results can be checked on the next
    // line. A failed QVERIFY here returns from invoke only, not from the test that called it.
    void invoke(const char *slot) { QVERIFY(QMetaObject::invokeMethod(&window, slot)); }

    // Every row as "address|name|value".
    QStringList rows()
    {
        // A cell without an item shows as "-", which keeps it apart from a cell with empty text.
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 3; ++column)
                cells.append(table()->item(row, column) ? table()->item(row, column)->text() : "-");
            texts.append(cells.join('|'));
        }
        return texts;
    }
    // Compares the exact flag set, so an item that is editable, or not selectable, fails. It needs
    // an item in each cell, so call it after rows() has been compared. With no rows it returns
    // true.
    bool allCellsReadOnly()
    {
        for (int row = 0; row < table()->rowCount(); ++row)
            for (int column = 0; column < 3; ++column)
                if (table()->item(row, column)->flags()
                    != (Qt::ItemIsSelectable | Qt::ItemIsEnabled))
                    return false;
        return true;
    }

    QTemporaryDir directory;
    QString fileName;
    // One entry per dialog: caption, start directory and filter, in that order.
    QList<QStringList> dialogCalls;
    QWidget *dialogParent = nullptr;
    // Declared last, so it is destroyed first, while the directory and the recorded calls still
    // exist.
    MainWindow window;
};
} // namespace

// Qt Test runs each private slot as a test, once for each row of the _data slot of the same name
// if there is one. The peers and simulators share one address, so a test keeps only one of them
// alive at a time and starts it before the read it should answer.
class tst_RegisterMonitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsDescriptorFile_data();
    void loadsDescriptorFile();
    void fileIsAskedForOnce();
    void readsIntoValueColumn_data();
    void readsIntoValueColumn();
    void readsReplyInPieces_data();
    void readsReplyInPieces();
    void incompleteAtTheDeadline();
    void readsAnyNumberOfDescriptors_data();
    void readsAnyNumberOfDescriptors();
    void hostileServer_data();
    void hostileServer();
    void tooManyDescriptorsRefused();
    void nothingListening();
    void readWithZeroRows();
    void orderTakenWhenEvaluated();
    void singleIntegerRead();
    void traceStartAndStop();
    void disconnectWhileTracing();
    void againstSimulator_data();
    void againstSimulator();
    void demoRegistersMatchExampleFile();
};

// Runs before the other tests. The C locale fixes the number format, so 12.5 is written with a
// point on any machine.
void tst_RegisterMonitor::initTestCase() { QLocale::setDefault(QLocale::c()); }

void tst_RegisterMonitor::loadsDescriptorFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expectedRows");

    QTest::newRow("worked example")
        << WorkedExample << QStringList{"0|TankLevel|0", "2|Status|0", "4|Flow|0"};
    // The entries have no enclosing braces and no commas between them, yet each gives a row. A
    // missing address shows as 0 and a missing source as empty text.
    QTest::newRow("values shown with 6 significant digits")
        << QByteArray("\"register\":{\"value\":1234567}\"register\":{\"value\":0.1}\"register\":{"
                      "\"value\":-1.5e-7}")
        << QStringList{"0||1.23457e+06", "0||0.1", "0||-1.5e-07"};
    // The two escaped bytes are one letter in UTF-8. The escape ends there because the next
    // character, l, is no hexadecimal digit; a name going on with a to f would need a split
    // literal.
    const QString name = QString::fromUtf8("\"register\":{\"source\":\"F\xc3\xbcllstand\"}");
    QTest::newRow("no byte-order mark: system encoding")
        << name.toUtf8() << QStringList{QString::fromUtf8("0|F\xc3\xbcllstand|0")};
    QTest::newRow("UTF-8 byte-order mark")
        << QByteArray("\xef\xbb\xbf") + name.toUtf8()
        << QStringList{QString::fromUtf8("0|F\xc3\xbcllstand|0")};
    QByteArray utf16le("\xff\xfe", 2);
    // utf16() gives the code units in the machine's own byte order, which matches the mark on a
    // little-endian machine. The size counts 16-bit units, hence the factor 2. The big-endian row
    // below builds its bytes by shifting and does not depend on the machine.
    utf16le += QByteArray(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    QTest::newRow("UTF-16 little-endian byte-order mark")
        << utf16le << QStringList{QString::fromUtf8("0|F\xc3\xbcllstand|0")};
    QByteArray utf16be("\xfe\xff", 2);
    for (QChar c : name)
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    QTest::newRow("UTF-16 big-endian byte-order mark")
        << utf16be << QStringList{QString::fromUtf8("0|F\xc3\xbcllstand|0")};
    // No rows, but the other checks of the test still hold: column widths, the stretched last
    // column and the enabled Connect button.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void tst_RegisterMonitor::loadsDescriptorFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expectedRows);

    MonitorFixture fixture(content);
    auto *connect = fixture.window.findChild<QPushButton *>("btnConnect");
    // Disabled first, so that the last check proves that loading enables it.
    connect->setEnabled(false);
    // Expected messages must be registered before the call that prints them. The test fails if one
    // of them does not come.
    QTest::ignoreMessage(QtDebugMsg, "itt van");
    QTest::ignoreMessage(QtDebugMsg, "itt volt");
    fixture.invoke("readSettingsFromJson");

    const QList<QStringList> expectedDialog{
        {"Locate Modbus register descriptor file", QString(), QString()}};
    // Compares the whole list, so this also proves that the dialog opened exactly once.
    QCOMPARE(fixture.dialogCalls, expectedDialog);
    QCOMPARE(fixture.dialogParent, &fixture.window);
    QCOMPARE(fixture.rows(), expectedRows);
    QVERIFY(fixture.allCellsReadOnly());
    QCOMPARE(fixture.table()->columnWidth(0), 100);
    QCOMPARE(fixture.table()->columnWidth(1), 100);
    QVERIFY(fixture.table()->horizontalHeader()->stretchLastSection());
    // The stretched column falls back to its own width without the stretch.
    fixture.table()->horizontalHeader()->setStretchLastSection(false);
    QCOMPARE(fixture.table()->columnWidth(2), 150);
    QVERIFY(connect->isEnabled());
}

// Also when the dialog was cancelled: the run keeps its empty list.
void tst_RegisterMonitor::fileIsAskedForOnce()
{
    MonitorFixture fixture(WorkedExample);
    fixture.answerDialogWith(QString());
    fixture.invoke("on_btnGetRegisterValues_clicked");
    // From here on a second dialog would return the real file and fill three rows. One recorded
    // call and an empty table together show that the cancelled first answer was kept through
    // Start, Stop and another read.
    fixture.answerDialogWith(fixture.fileName);
    fixture.invoke("on_btnTraceRegisterValuesStart_clicked");
    fixture.invoke("on_btnTraceRegisterValuesStop_clicked");
    fixture.invoke("on_btnGetRegisterValues_clicked");
    QCOMPARE(fixture.dialogCalls.size(), 1);
    QCOMPARE(fixture.table()->rowCount(), 0);
}

void tst_RegisterMonitor::readsIntoValueColumn_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("expectedRows");
    QTest::addColumn<QString>("lengthTrace");
    QTest::addColumn<QStringList>("valueTraces");

    // 41480000 is the float 12.5: exponent 130 - 127 = 3 and fraction 1.5625, so 8 * 1.5625.
    // fffffffe is -2 as a 32-bit two's complement integer.
    const QStringList bothValues{"12.5", "-2"};
    QTest::newRow("complete reply, float and negative integer")
        << reply("41480000"
                 "fffffffe")
        << QStringList{"10|Level|12.5", "12|Code|-2"} << "jaj 17" << bothValues;
    // 9 bytes before the data, 8 of data and 120 zeros make 137, and the length field 0x83 = 131
    // covers all but the first 6. The byte count still says 8, so just the two pairs are decoded.
    // An empty length trace means that no such message is expected.
    QTest::newRow("reply of 137 bytes, more than its byte count, draws no length trace")
        << QByteArray::fromHex("000000000083000308"
                               "41480000"
                               "fffffffe")
               + QByteArray(120, '\0')
        << QStringList{"10|Level|12.5", "12|Code|-2"} << QString() << bothValues;
    // 15 bytes are the 9 before the data, the whole first pair and half of the second. Code keeps
    // the 7 from its file.
    QTest::newRow("reply cut inside the second pair updates only the first")
        << reply("41480000"
                 "fffffffe")
               .left(15)
        << QStringList{"10|Level|12.5", "12|Code|7"} << "jaj 15" << QStringList{"12.5"};
    QTest::newRow("reply of a length field 0 and what follows it answers nothing")
        << QByteArray::fromHex("000000000000000300"
                               "41480000"
                               "fffffffe")
        << QStringList{"10|Level|99.5", "12|Code|7"} << "jaj 0" << QStringList();
    // Function 0x83 is function 3 with the high bit set, which marks a Modbus exception; the 02
    // after it is the exception code, not a byte count.
    QTest::newRow("exception reply changes nothing")
        << QByteArray::fromHex("000000000003008302") << QStringList{"10|Level|99.5", "12|Code|7"}
        << "jaj 9" << QStringList();
    QTest::newRow("connection closed without a reply changes nothing")
        << QByteArray() << QStringList{"10|Level|99.5", "12|Code|7"} << "jaj 0" << QStringList();
}

void tst_RegisterMonitor::readsIntoValueColumn()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, expectedRows);
    QFETCH(QString, lengthTrace);
    QFETCH(QStringList, valueTraces);

    ScriptedModbusPeer peer(Converter, reply);
    QVERIFY(peer.isListening());
    MonitorFixture fixture(FloatAndInteger);
    // High word and high byte first, as the replies are written. It comes before the click because
    // the click also loads the file, and the order is taken then.
    fixture.setOrder(false, false);
    if (!lengthTrace.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(lengthTrace));
    // Each decoded value is printed on the debug output, as it is shown.
    for (const QString &value : valueTraces)
        QTest::ignoreMessage(QtDebugMsg, qPrintable(value));
    fixture.invoke("on_btnGetRegisterValues_clicked");

    // Start register 0 and quantity 4, two registers for each of the two descriptors. The
    // addresses 10 and 12 are only shown in the table: row k gets the pair at registers 2k and 2k
    // + 1.
    QCOMPARE(peer.requests(), QList<QByteArray>{QByteArray::fromHex("000000000006000300000004")});
    QCOMPARE(fixture.rows(), expectedRows);
    QVERIFY(fixture.allCellsReadOnly());
}

void tst_RegisterMonitor::readsReplyInPieces_data()
{
    // Byte offsets in the 17-byte reply. 7 ends the header, 9 is where the data starts, 11 is
    // inside the first pair, 13 is between the pairs, and 5 falls between the two bytes of the
    // length field.
    QTest::addColumn<QList<int>>("cuts");

    QTest::newRow("header alone first") << QList<int>{7};
    QTest::newRow("split in the middle of the data") << QList<int>{11};
    QTest::newRow("length field split, then header, then each pair") << QList<int>{5, 9, 13};
}

// Every row updates, however the reply is cut into segments.
void tst_RegisterMonitor::readsReplyInPieces()
{
    QFETCH(QList<int>, cuts);

    const QByteArray whole = reply("41480000"
                                   "fffffffe");
    // Each cut ends a piece and the rest forms the last one, so cuts 5, 9, 13 give pieces of 5, 4,
    // 4 and 4 bytes. The cuts must rise and stay inside the reply.
    QList<QByteArray> pieces;
    int from = 0;
    for (int cut : cuts) {
        pieces.append(whole.mid(from, cut - from));
        from = cut;
    }
    pieces.append(whole.mid(from));
    ScriptedModbusPeer peer(Converter, [pieces](const QByteArray &) { return pieces; });
    QVERIFY(peer.isListening());
    MonitorFixture fixture(FloatAndInteger);
    fixture.setOrder(false, false);
    // The trace gives the size of the gathered reply, 17, not that of a single piece.
    QTest::ignoreMessage(QtDebugMsg, "jaj 17");
    fixture.invoke("on_btnGetRegisterValues_clicked");
    QCOMPARE(fixture.rows(), (QStringList{"10|Level|12.5", "12|Code|-2"}));
}

// A reply still short when the wait ends is decoded as far as it goes.
void tst_RegisterMonitor::incompleteAtTheDeadline()
{
    const QByteArray cut = reply("41480000"
                                 "fffffffe")
                               .left(15);
    // The last argument keeps the connection open after the 15 bytes. A close would end the read
    // early, and the wait would not be tested.
    ScriptedModbusPeer peer(
        Converter, [cut](const QByteArray &) { return QList<QByteArray>{cut}; }, true);
    QVERIFY(peer.isListening());
    MonitorFixture fixture(FloatAndInteger);
    fixture.setOrder(false, false);
    QTest::ignoreMessage(QtDebugMsg, "jaj 15");
    QElapsedTimer clock;
    clock.start();
    fixture.invoke("on_btnGetRegisterValues_clicked");
    // The wait for replies lasts 3 s; the limit leaves 100 ms for timer tolerance.
    QVERIFY2(clock.elapsed() >= 2900, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(fixture.rows(), (QStringList{"10|Level|12.5", "12|Code|7"}));
}

void tst_RegisterMonitor::readsAnyNumberOfDescriptors_data()
{
    QTest::addColumn<int>("descriptors");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("closesAfterReply");

    // A request carries at most 124 registers, which is 62 pairs. So 63 descriptors need 2
    // requests, 129 need 3 (124 + 124 + 10 registers) and 250 need 5 (four of 124 and one of 4).
    QTest::newRow("62: the one request") << 62 << 1 << true;
    QTest::newRow("63") << 63 << 2 << false;
    QTest::newRow("64") << 64 << 2 << false;
    QTest::newRow("129: past the quantity byte's wrap") << 129 << 3 << false;
    QTest::newRow("250") << 250 << 5 << false;
    QTest::newRow("250, the server closing after each reply") << 250 << 5 << true;
}

// Every row shows its own register pair, read in requests that a standard
// server accepts, one after the other from register 0, on one connection or,
// where the server closes after each reply, on one each.
void tst_RegisterMonitor::readsAnyNumberOfDescriptors()
{
    QFETCH(int, descriptors);
    QFETCH(int, requests);
    QFETCH(bool, closesAfterReply);

    ScriptedModbusPeer peer(
        Converter,
        [](const QByteArray &request) {
            return QList<QByteArray>{HostileModbus::countingReply(request)};
        },
        !closesAfterReply);
    QVERIFY(peer.isListening());
    MonitorFixture fixture(HostileModbus::integerDescriptors(descriptors));
    fixture.setOrder(false, false);
    // Loaded on its own before the spy is attached, so that the spy records the changes of the
    // read and not those of filling the table.
    fixture.invoke("readSettingsFromJson");
    QSignalSpy changes(fixture.table()->model(), &QAbstractItemModel::dataChanged);
    fixture.invoke("on_btnGetRegisterValues_clicked");

    const QList<QByteArray> sent = peer.requests();
    QCOMPARE(sent.size(), requests);
    // The register at which the next request has to start. Each request must begin where the one
    // before ended, which rules out gaps and overlaps.
    int next = 0;
    for (int index = 0; index < sent.size(); ++index) {
        const QByteArray &request = sent[index];
        // Each request of the read has its own transaction, the first 0.
        QCOMPARE(quint8(request[0]) * 256 + quint8(request[1]), index);
        // Bytes 2 to 7 are the same in each request: protocol 0, length 6, unit 0 and function 3.
        QCOMPARE(request.mid(2, 6), QByteArray::fromHex("000000060003"));
        QCOMPARE(quint8(request[8]) * 256 + quint8(request[9]), next);
        const int quantity = quint8(request[10]) * 256 + quint8(request[11]);
        QVERIFY2(quantity >= 1 && quantity <= 124, qPrintable(QString::number(quantity)));
        next += quantity;
    }
    // Together the requests cover each pair once and ask for nothing past the last one.
    QCOMPARE(next, 2 * descriptors);

    const QStringList rows = fixture.rows();
    QCOMPARE(rows.size(), descriptors);
    // The peer's registers hold their own number, so a pair read from the wrong place shows. Row 3
    // reads registers 6 and 7 and must show 6 * 65536 + 7 = 393223.
    for (int k = 0; k < descriptors; ++k)
        QCOMPARE(rows[k],
                 QStringLiteral("%1|R%2|%3").arg(2 * k).arg(k).arg((2 * k) << 16 | (2 * k + 1)));

    // The view hears of every new value, or a shown table would keep old ones.
    QList<bool> announced(descriptors, false);
    // One signal may cover several rows, so the whole range from top left to bottom right is
    // marked. Changes outside the value column fail.
    for (const QList<QVariant> &change : std::as_const(changes)) {
        const auto topLeft = change[0].value<QModelIndex>();
        const auto bottomRight = change[1].value<QModelIndex>();
        QCOMPARE(topLeft.column(), 2);
        QCOMPARE(bottomRight.column(), 2);
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            announced[row] = true;
    }
    QCOMPARE(announced.count(false), 0);
}

void tst_RegisterMonitor::hostileServer_data() { HostileModbus::addCases(); }

// A reply that does not answer its request leaves the old value (or none is
// decoded at all); a read never holds the window longer than one request
// could (0.9 s to connect, 1 s to send, 3 s for the replies).
void tst_RegisterMonitor::hostileServer()
{
    const HostileModbus::Case row = HostileModbus::currentCase();
    const int descriptors = row.descriptors;
    ScriptedModbusPeer peer(Converter, row.script, row.holdOpen, row.delayMs);
    QVERIFY(peer.isListening());
    // The file gives each register the value -1, which stands for "not read" in the checks below.
    MonitorFixture fixture(HostileModbus::integerDescriptors(descriptors));
    fixture.setOrder(false, false);
    fixture.invoke("readSettingsFromJson");
    QElapsedTimer clock;
    clock.start();
    fixture.invoke("on_btnGetRegisterValues_clicked");
    QVERIFY2(clock.elapsed() < 4900, qPrintable(QString::number(clock.elapsed())));

    const QStringList rows = fixture.rows();
    for (int k = 0; k < descriptors; ++k) {
        const QString read =
            QStringLiteral("%1|R%2|%3").arg(2 * k).arg(k).arg(HostileModbus::pairValue(k));
        const QString old = QStringLiteral("%1|R%2|-1").arg(2 * k).arg(k);
        // Three bands of rows: below mustRead the new value is required, from there up to mayRead
        // either value will do, and from mayRead on the old value must still stand. A mix of both
        // or any other number fails in each band.
        if (k < row.mustRead)
            QCOMPARE(rows[k], read);
        else if (k < row.mayRead)
            QVERIFY2(rows[k] == read || rows[k] == old, qPrintable(rows[k]));
        else
            QCOMPARE(rows[k], old);
    }
}

// Entries beyond register 65535 would wrap around to register 0: the whole
// file is refused, with the count named on the debug output.
void tst_RegisterMonitor::tooManyDescriptorsRefused()
{
    // 32768 pairs fill registers 0 to 65535 exactly, so this is the smallest count that does not
    // fit.
    MonitorFixture fixture(HostileModbus::integerDescriptors(32769));
    // A message handler is a plain function pointer, so its lambda cannot capture; a static list
    // is still within its reach. Being static it outlives the call and is cleared first.
    static QStringList refusals;
    refusals.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (text.contains(QLatin1String("register entries")))
                refusals.append(text);
        });
    fixture.invoke("readSettingsFromJson");
    // Put back before the checks, because a failing QCOMPARE returns at once and would leave the
    // handler installed for the tests that follow.
    qInstallMessageHandler(previous);
    QCOMPARE(fixture.table()->rowCount(), 0);
    QCOMPARE(refusals,
             QStringList{fixture.fileName
                         + ": 32769 register entries do not fit below register 65536 (at most "
                           "32768 entries)"});
}

void tst_RegisterMonitor::nothingListening()
{
    // No peer is started, so the connection fails and the values from the file must stay.
    MonitorFixture fixture(FloatAndInteger);
    fixture.invoke("on_btnGetRegisterValues_clicked");
    QCOMPARE(fixture.rows(), (QStringList{"10|Level|99.5", "12|Code|7"}));
}

void tst_RegisterMonitor::readWithZeroRows()
{
    ScriptedModbusPeer peer(Converter, QByteArray::fromHex("000000000003008303"));
    QVERIFY(peer.isListening());
    // Braces, because with parentheses the line would declare a function instead of an object.
    MonitorFixture fixture{QByteArray()};
    fixture.answerDialogWith(QString());
    fixture.invoke("on_btnGetRegisterValues_clicked");
    // An empty table still sends its one request, with quantity 0. The peer answers with an
    // exception, and the table stays empty.
    QCOMPARE(peer.requests(), QList<QByteArray>{QByteArray::fromHex("000000000006000300000000")});
    QCOMPARE(fixture.table()->rowCount(), 0);
}

// The radio buttons count only when evaluateByteOrder() runs.
void tst_RegisterMonitor::orderTakenWhenEvaluated()
{
    ScriptedModbusPeer peer(Converter, reply("41480000"
                                             "41480000"));
    QVERIFY(peer.isListening());
    MonitorFixture fixture(FloatAndInteger);
    fixture.setOrder(false, true);
    // Loading takes over the order set just above, low byte first. The change after it must not
    // count yet.
    fixture.invoke("readSettingsFromJson");
    fixture.setOrder(false, false);
    fixture.invoke("on_btnGetRegisterValues_clicked");
    // With the bytes of each word swapped, 41480000 becomes 48410000. As a float that is 2^17 *
    // 1.5078125 = 197632, as an integer 1212219392.
    QCOMPARE(fixture.rows(), (QStringList{"10|Level|197632", "12|Code|1212219392"}));

    // Takes over the buttons as they are now, without another load. The same bytes then read as
    // 12.5 and as 0x41480000 = 1095237632.
    fixture.invoke("evaluateByteOrder");
    fixture.invoke("on_btnGetRegisterValues_clicked");
    QCOMPARE(fixture.rows(), (QStringList{"10|Level|12.5", "12|Code|1095237632"}));
}

void tst_RegisterMonitor::singleIntegerRead()
{
    MonitorFixture fixture(FloatAndInteger);
    fixture.setOrder(true, true);
    // Needed here because this test loads no file, which would otherwise take the order over.
    fixture.invoke("evaluateByteOrder");
    // Starts at neither expected result, so a 0 below must come from the slot.
    int value = -1;
    QVERIFY(QMetaObject::invokeMethod(&fixture.window, "SendRequestInt", Q_RETURN_ARG(int, value),
                                      Q_ARG(int, 6)));
    QCOMPARE(value, 0); // nothing listening

    // Low byte first turns fe ff ff ff into the words fffe and ffff; low word first puts them
    // together as fffffffe, which is -2. The request below asks for 2 registers from register 6.
    ScriptedModbusPeer peer(Converter, reply("feffffff"));
    QVERIFY(peer.isListening());
    QVERIFY(QMetaObject::invokeMethod(&fixture.window, "SendRequestInt", Q_RETURN_ARG(int, value),
                                      Q_ARG(int, 6)));
    QCOMPARE(value, -2);
    QCOMPARE(peer.requests(), QList<QByteArray>{QByteArray::fromHex("000000000006000300060002")});
    QCOMPARE(fixture.rows(), (QStringList{}));
}

namespace {
// The controls that the trace and the connection states enable and disable.
const char *const MonitorControls[] = {"btnGetRegisterValues",
                                       "btnTraceRegisterValuesStart",
                                       "btnTraceRegisterValuesStop",
                                       "twRegisters",
                                       "twSettings",
                                       "btnUpdate",
                                       "btnUpdate_ConvFactRes"};

// The monitor's controls as "name:enabled" plus the trace label and timer.
QStringList monitorState(MainWindow &window)
{
    QStringList state;
    // isEnabled() also turns false when a parent is disabled, so this is the state the user meets.
    for (const char *name : MonitorControls)
        state.append(QString::fromLatin1(name)
                     + (window.findChild<QWidget *>(name)->isEnabled() ? ":on" : ":off"));
    auto *label = window.findChild<QLabel *>("lbModbusTraceStatus");
    state.append(label->text());
    state.append(label->styleSheet());
    bool tracing = false;
    // The trace timer is recognised by its interval of 1000 ms; active timers with another
    // interval do not count. The label's text, its style and this entry stay the last three, and
    // againstSimulator() relies on that.
    for (QTimer *timer : window.findChildren<QTimer *>())
        tracing = tracing || (timer->isActive() && timer->interval() == 1000);
    state.append(tracing ? "timer:1000" : "timer:off");
    return state;
}

// Brings the controls to a known state, so that each one found off later was turned off by the
// slot under test.
void enableAll(MainWindow &window, bool enabled)
{
    for (const char *name : MonitorControls)
        window.findChild<QWidget *>(name)->setEnabled(enabled);
}
} // namespace

void tst_RegisterMonitor::traceStartAndStop()
{
    ScriptedModbusPeer peer(Converter, reply("41480000"
                                             "fffffffe"));
    QVERIFY(peer.isListening());
    MonitorFixture fixture(FloatAndInteger);
    fixture.setOrder(false, false);
    // Shown and active, because the test also checks which button gets the keyboard focus.
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));

    enableAll(fixture.window, true);
    // The state before a start: Stop is off, so finding it on afterwards shows that Start enabled
    // it.
    fixture.window.findChild<QWidget *>("btnTraceRegisterValuesStop")->setEnabled(false);
    fixture.invoke("on_btnTraceRegisterValuesStart_clicked");
    QCOMPARE(monitorState(fixture.window),
             (QStringList{"btnGetRegisterValues:on", "btnTraceRegisterValuesStart:off",
                          "btnTraceRegisterValuesStop:on", "twRegisters:on", "twSettings:off",
                          "btnUpdate:off", "btnUpdate_ConvFactRes:off",
                          "Trace Modbus Register Values: Started", "QLabel {color : green; }",
                          "timer:1000"}));
    QCOMPARE(fixture.window.focusWidget()->objectName(),
             QStringLiteral("btnTraceRegisterValuesStop"));

    // No read at Start: the first comes with the first tick, then one a second.
    QCOMPARE(peer.requests().size(), 0);
    QCOMPARE(fixture.rows(), (QStringList{"10|Level|99.5", "12|Code|7"}));
    // Runs the event loop while it waits, without which the trace timer could not fire.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.rows(), (QStringList{"10|Level|12.5", "12|Code|-2"}), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 2, 5000);

    fixture.invoke("on_btnTraceRegisterValuesStop_clicked");
    QCOMPARE(monitorState(fixture.window),
             (QStringList{"btnGetRegisterValues:on", "btnTraceRegisterValuesStart:on",
                          "btnTraceRegisterValuesStop:off", "twRegisters:off", "twSettings:on",
                          "btnUpdate:on", "btnUpdate_ConvFactRes:on",
                          "Trace Modbus Register Values: Stopped", "QLabel {color : black; }",
                          "timer:off"}));
    QCOMPARE(fixture.window.focusWidget()->objectName(),
             QStringLiteral("btnTraceRegisterValuesStart"));
    // The disabled table keeps the last values.
    QCOMPARE(fixture.rows(), (QStringList{"10|Level|12.5", "12|Code|-2"}));
}

void tst_RegisterMonitor::disconnectWhileTracing()
{
    ScriptedModbusPeer peer(Converter, reply("41480000"
                                             "fffffffe"));
    QVERIFY(peer.isListening());
    MonitorFixture fixture(FloatAndInteger);
    enableAll(fixture.window, true);
    fixture.invoke("on_btnTraceRegisterValuesStart_clicked");
    // Unlike Stop, this also disables the buttons for reading and tracing and the settings, while
    // label and timer end up the same.
    QVERIFY(QMetaObject::invokeMethod(&fixture.window, "disconnected", Q_ARG(bool, false)));
    QCOMPARE(monitorState(fixture.window),
             (QStringList{"btnGetRegisterValues:off", "btnTraceRegisterValuesStart:off",
                          "btnTraceRegisterValuesStop:off", "twRegisters:off", "twSettings:off",
                          "btnUpdate:off", "btnUpdate_ConvFactRes:off",
                          "Trace Modbus Register Values: Stopped", "QLabel {color : black; }",
                          "timer:off"}));
    // Longer than the 1000 ms interval, so a timer still running would have sent a request by now.
    QTest::qWait(1500);
    QCOMPARE(peer.requests().size(), 0);
}

namespace {
// Connects the window to the simulator over the command link.
bool connectWindow(MonitorFixture &fixture)
{
    if (!QMetaObject::invokeMethod(&fixture.window, "on_btnConnect_clicked"))
        return false;
    // The result arrives through the event loop after the click returns; the enabled read button
    // is the sign that the window is connected.
    return QTest::qWaitFor(
        [&] { return fixture.window.findChild<QWidget *>("btnGetRegisterValues")->isEnabled(); },
        5000);
}

// True once the value cell of the row has been replaced by a read.
bool waitForNewValue(MonitorFixture &fixture, int row)
{
    // Compares the item objects, not their text: a read puts a new item into the cell even when
    // the value is the same. The old pointer is only compared, since its item may already be
    // deleted.
    const QTableWidgetItem *before = fixture.table()->item(row, 2);
    return QTest::qWaitFor([&] { return fixture.table()->item(row, 2) != before; }, 5000);
}
} // namespace

void tst_RegisterMonitor::againstSimulator_data()
{
    QTest::addColumn<bool>("lowWordFirst");
    QTest::addColumn<bool>("lowByteFirst");

    QTest::newRow("high word, high byte") << false << false;
    QTest::newRow("low word, high byte") << true << false;
    QTest::newRow("high word, low byte") << false << true;
    QTest::newRow("low word, low byte") << true << true;
}

// Get, Start, ticks, Stop and a disconnect while tracing, with the word and
// byte order the simulated Converter reports on Connect.
void tst_RegisterMonitor::againstSimulator()
{
    QFETCH(bool, lowWordFirst);
    QFETCH(bool, lowByteFirst);

    // The window and the simulator both use this file, so the values read must equal those loaded.
    // It covers a float, a negative integer and a very small negative float.
    MonitorFixture fixture(
        "[{\"register\":{\"address\":0,\"source\":\"Level\",\"value\":12.5,\"type\":1}},"
        " {\"register\":{\"address\":2,\"source\":\"Code\",\"value\":-123456,\"type\":0}},"
        " {\"register\":{\"address\":4,\"source\":\"Tiny\",\"value\":-1.5e-7,\"type\":1}}]");
    const QString stateFile = fixture.directory.filePath("state.json");
    QFile stateOut(stateFile);
    QVERIFY(stateOut.open(QIODevice::WriteOnly));
    stateOut.write(QStringLiteral("{\"lowWordFirst\":%1,\"lowByteFirst\":%2}")
                       .arg(lowWordFirst ? "true" : "false", lowByteFirst ? "true" : "false")
                       .toLatin1());
    // Closed before the simulator starts, so that it finds the complete state on disk.
    stateOut.close();
    // Created after the fixture and so destroyed before it, while the directory with its files
    // still exists.
    SimProcess simulator(
        {"--bind", Converter, "--state", stateFile, "--quiet", "--registers", fixture.fileName});
    QVERIFY2(simulator.waitUntilListening(), qPrintable(simulator.errorOutput));
    QVERIFY(connectWindow(fixture));
    // Opposite order in the form would decode differently: the read must use
    // the one the Converter reported.
    QCOMPARE(fixture.radio("rbWordOrder_1")->isChecked(), lowWordFirst);

    fixture.invoke("on_btnGetRegisterValues_clicked");
    const QStringList expected{"0|Level|12.5", "2|Code|-123456", "4|Tiny|-1.5e-07"};
    QCOMPARE(fixture.rows(), expected);

    fixture.invoke("on_btnTraceRegisterValuesStart_clicked");
    // The simulator returns the values already shown, so the text cannot tell that a tick has
    // come. Two replaced cells show that the trace goes on after its first read.
    QVERIFY(waitForNewValue(fixture, 0));
    QVERIFY(waitForNewValue(fixture, 0));
    QCOMPARE(fixture.rows(), expected);
    fixture.invoke("on_btnTraceRegisterValuesStop_clicked");
    QCOMPARE(monitorState(fixture.window).last(), QStringLiteral("timer:off"));

    fixture.invoke("on_btnTraceRegisterValuesStart_clicked");
    QVERIFY(waitForNewValue(fixture, 0));
    // Clicks Connect while the trace is running. That must end the trace, which the last three
    // entries of the state show.
    QVERIFY(connectWindow(fixture));
    const QStringList state = monitorState(fixture.window);
    QCOMPARE(state.mid(state.size() - 3), (QStringList{"Trace Modbus Register Values: Stopped",
                                                       "QLabel {color : black; }", "timer:off"}));
}

void tst_RegisterMonitor::demoRegistersMatchExampleFile()
{
    MonitorFixture fixture{QByteArray()};
    // Replaces the empty file of the fixture with the example file, whose path starts with a macro
    // set by the build.
    fixture.answerDialogWith(QStringLiteral(EXAMPLES_DIR "/registers.json"));
    // No --registers argument, so the simulator serves its built-in registers, which have to fit
    // the example file.
    SimProcess simulator(
        {"--bind", Converter, "--state", fixture.directory.filePath("state.json"), "--quiet"});
    QVERIFY2(simulator.waitUntilListening(), qPrintable(simulator.errorOutput));
    QVERIFY(connectWindow(fixture));

    fixture.invoke("on_btnGetRegisterValues_clicked");
    const QStringList rows = fixture.rows();
    QCOMPARE(rows.size(), 3);
    // Only the first digit is compared, which leaves room for a varying measured value; the
    // integer status may be 0 or 1.
    QVERIFY2(rows[0].startsWith("0|Concentration|4"), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith("2|Temperature|6"), qPrintable(rows[1]));
    QVERIFY2(rows[2] == "4|Status|0" || rows[2] == "4|Status|1", qPrintable(rows[2]));
}

// Supplies a main() that creates the QApplication the window needs. The include after it brings in
// the meta-object code, as the test class is declared in this source file and not in a header.
QTEST_MAIN(tst_RegisterMonitor)
#include "tst_registermonitor.moc"
