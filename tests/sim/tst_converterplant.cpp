// converter-sim --plant: several Converters in one process on consecutive
// hosts of 127.0.102.0/24, each with its own settings, word and byte order,
// register values and state file. tst_convertersim refuses its bad ranges.
#include "assistantend.h"
#include "link/convertersettings.h"
#include "modbus/byteposition.h"
#include "modbus/net/registerread.h"
#include "modbus/registerframe.h"
#include "tests/link/settingsbytes.h"
#include "tests/support/ownedloopback.h"
#include "tests/support/simprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace SettingsBytes;

namespace {
constexpr int Converters = 4; // every word and byte order once
constexpr quint16 ModbusPort = 1502;
const QByteArray SettingsRequest = QByteArray::fromHex("01");
const QByteArray NewSettingsAck = QByteArray::fromHex("04");
const QByteArray Finish =
    QByteArray::fromHex("ff") + QByteArray(Peer::FinishTag.data(), int(Peer::FinishTag.size()));
// A 2.3 request: the reference fixed part, SSH on, station name ab.
const QByteArray NewSettings23 =
    QByteArray::fromHex("03") + FixedPart + QByteArray::fromHex("01026162");

// Converter n of the plant: host n + 1, as host 0 is the network's own.
QHostAddress converter(int n) { return QHostAddress(OwnedLoopback::plantHost(n + 1)); }
} // namespace

// Each test starts a process of its own from plantArguments and talks to its Converters through
// one assistant, which is pointed at one host after another.
class TestConverterPlant : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void eachConverterIsItsOwn();
    void writeChangesOnlyItsConverter();
    void movingValuesChangeAtEveryRead();

private:
    // The plant, replying to the test's own port at its own plant host.
    QStringList plantArguments() const
    {
        return {"--plant",
                converter(0).toString(),
                QString::number(Converters),
                "--state-dir",
                stateDir->path(),
                "--modbus-port",
                QString::number(ModbusPort),
                "--registers",
                stateDir->filePath("registers.json"),
                "--reply-port",
                QString::number(assistant->port())};
    }
    // Points the assistant at converter n and leaves it there, so a later send goes to that host
    // until talkTo is called again. Without an answer in 3 seconds exchange gives empty bytes to
    // decode.
    StoredSettingsReply settingsOf(int n)
    {
        assistant->talkTo(converter(n), Peer::ConverterCommandPort);
        return decodeStoredSettings(assistant->exchange(SettingsRequest));
    }
    // The two float values of converter n, decoded in the order given; an empty list stands for a
    // read that did not give one block, which the caller's size check catches.
    QList<float> floatsOf(int n, const BytePosition &order)
    {
        const QList<RegisterBlockRead> read =
            readDescriptorRegisters(converter(n).toString(), ModbusPort, 2);
        if (read.size() != 1)
            return {};
        QList<float> values;
        for (const QString &value : decodeRegisterValues(read.first().reply, order, {1, 1}))
            values.append(value.toFloat());
        return values;
    }
    // One file per Converter, named by its address: 127.0.102.3.json for n = 2.
    QString statePath(int n) const
    {
        return stateDir->filePath(converter(n).toString() + QStringLiteral(".json"));
    }

    std::unique_ptr<QTemporaryDir> stateDir;
    std::unique_ptr<Assistant> assistant;
};

// Qt Test calls this before each test, so no state file is carried over from one plant to the
// next.
void TestConverterPlant::init()
{
    stateDir = std::make_unique<QTemporaryDir>();
    QVERIFY(stateDir->isValid());
    QFile registers(stateDir->filePath("registers.json"));
    QVERIFY(registers.open(QIODevice::WriteOnly));
    registers.write(R"({"registers": [
        {"register": {"address": 0, "source": "Concentration", "value": 10.5, "type": 1}},
        {"register": {"address": 2, "source": "Temperature", "value": 20.25, "type": 1}},
        {"register": {"address": 4, "source": "Status", "value": 7, "type": 0}}]})");
    // Closing writes out the buffer; the simulator, another process, has to find the whole file
    // when it starts.
    registers.close();
    // Host 254 lies beyond the plant's hosts 1 to 4, so the assistant shares no address with a
    // Converter.
    assistant = std::make_unique<Assistant>(QHostAddress(OwnedLoopback::plantHost(254)));
}

// Converter n has its own station name and orders, and serves the file's
// values raised by n in its own order.
void TestConverterPlant::eachConverterIsItsOwn()
{
    SimProcess sim(plantArguments());
    QVERIFY2(sim.waitUntilListening(), qPrintable(sim.errorOutput));
    QVERIFY2(sim.errorOutput.contains(QStringLiteral("plant of 4 Converters listening on "
                                                     "127.0.102.1:50025 to 127.0.102.4:50025")),
             qPrintable(sim.errorOutput));
    for (int n = 0; n < Converters; ++n) {
        const FormSettings settings = settingsOf(n).settings;
        QCOMPARE(settings.stationName, QStringLiteral("converter-%1").arg(n));
        // The two low bits of n pick the orders: 0 has neither low first, 1 the low word, 2 the
        // low byte, 3 both.
        QCOMPARE(settings.lowWordFirst, (n & 1) != 0);
        QCOMPARE(settings.lowByteFirst, (n & 2) != 0);
        const QList<RegisterBlockRead> read =
            readDescriptorRegisters(converter(n).toString(), ModbusPort, 3);
        // The values lie at addresses 0, 2 and 4 and must come as one block; first() below needs
        // it to be there.
        QCOMPARE(read.size(), 1);
        // The order comes from the settings reply, so the Modbus side has to agree with what the
        // command side reports. Converter 2 then gives 12.5, 22.25 and 9.
        const BytePosition order = bytePositionFor(settings.lowWordFirst, settings.lowByteFirst);
        QCOMPARE(decodeRegisterValues(read.first().reply, order, {1, 1, 0}),
                 (QStringList{QString::number(10.5 + n), QString::number(20.25 + n),
                              QString::number(7 + n)}));
    }
}

void TestConverterPlant::writeChangesOnlyItsConverter()
{
    SimProcess sim(plantArguments());
    QVERIFY2(sim.waitUntilListening(), qPrintable(sim.errorOutput));
    assistant->talkTo(converter(2), Peer::ConverterCommandPort);
    QCOMPARE(assistant->exchange(NewSettings23), NewSettingsAck);
    QCOMPARE(assistant->exchange(Finish).left(1).toHex(), QByteArray("fe"));

    QFile written(statePath(2));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY2(written.readAll().contains("\"stationName\": \"ab\""), qPrintable(statePath(2)));
    QCOMPARE(settingsOf(2).settings.stationName, QStringLiteral("ab"));
    // The others committed nothing, so besides keeping their names they must have no state file at
    // all.
    for (int n : {0, 1, 3}) {
        QVERIFY2(!QFile::exists(statePath(n)), qPrintable(statePath(n)));
        QCOMPARE(settingsOf(n).settings.stationName, QStringLiteral("converter-%1").arg(n));
    }
}

// Each float read differs from the read before, and stays within 1 above its
// file value raised by n.
void TestConverterPlant::movingValuesChangeAtEveryRead()
{
    SimProcess sim(plantArguments() << "--moving-registers");
    QVERIFY2(sim.waitUntilListening(), qPrintable(sim.errorOutput));
    for (int n = 0; n < Converters; ++n) {
        // The orders are worked out from n here, as in eachConverterIsItsOwn, without asking for
        // the settings.
        const BytePosition order = bytePositionFor((n & 1) != 0, (n & 2) != 0);
        const QList<float> first = floatsOf(n, order);
        QTest::qWait(100);
        const QList<float> second = floatsOf(n, order);
        // Checked before the loop, as floatsOf gives an empty list on failure and at(k) needs both
        // entries.
        QCOMPARE(first.size(), 2);
        QCOMPARE(second.size(), 2);
        for (int k = 0; k < 2; ++k) {
            QVERIFY2(first.at(k) != second.at(k), qPrintable(QString::number(first.at(k))));
            // For n = 3 and the second value this is 23.25, so the read must be at least 23.25 and
            // below 24.25.
            const float file = QList<float>{10.5f, 20.25f}.at(k) + float(n);
            QVERIFY2(second.at(k) >= file && second.at(k) < file + 1,
                     qPrintable(QString::number(second.at(k))));
        }
    }
}

QTEST_GUILESS_MAIN(TestConverterPlant)
#include "tst_converterplant.moc"
