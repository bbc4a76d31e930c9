// One complete register read (connect, request, reply, decode, close)
// through the window's code against converter-sim, next to libmodbus doing
// connect, the same read, decoding and close against the same server in the
// same run; then the window's whole SendRequest, which also fills the table
// and prints a trace per value; then the same for a file of 250 descriptors,
// which the window reads in requests of 124 registers and libmodbus in its
// own requests of 124. Reports only.
// Binds the fixed protocol ports: run it under the fixed-ports lock.
#include "benchstats.h"
#include "mainwindow.h"
#include "modbus/net/modbusexchange.h"
#include "modbus/net/registerread.h"
#include "modbus/registerblocks.h"
#include "modbus/registerframe.h"
#include "openfiledialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <modbus.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

namespace {
constexpr int Descriptors = 32;
constexpr int ManyDescriptors = 250;
constexpr int Repetitions = 300;

void discardMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

float valueOf(int k) { return float(k) * 1.25f; }

// Floats 0, 1.25, 2.5, ...: a shorter file is the start of a longer one, so
// one simulator serves both.
bool writeDescriptorFile(const QString &name, int descriptors)
{
    QByteArray text = "[";
    for (int k = 0; k < descriptors; ++k)
        text += QStringLiteral(
                    "{\"register\":{\"address\":%1,\"source\":\"R%2\",\"value\":%3,\"type\":1}},")
                    .arg(2 * k)
                    .arg(k)
                    .arg(double(valueOf(k)))
                    .toUtf8();
    text += "]";
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// libmodbus's read of the same registers on one connection, in requests of
// at most 124 registers, decoded the same way.
bool libmodbusRead(int descriptors, float *sum)
{
    modbus_t *context = modbus_new_tcp("127.0.0.1", 502);
    if (!context)
        return false;
    modbus_set_slave(context, 0);
    bool ok = modbus_connect(context) == 0;
    if (ok) {
        QList<quint16> registers(2 * descriptors);
        for (int start = 0; ok && start < registers.size(); start += RegisterBlocks::MaxQuantity) {
            const int quantity =
                std::min<int>(RegisterBlocks::MaxQuantity, int(registers.size()) - start);
            ok = modbus_read_registers(context, start, quantity, registers.data() + start)
                 == quantity;
        }
        for (int k = 0; ok && k < descriptors; ++k)
            *sum += modbus_get_float_abcd(registers.data() + 2 * k);
        modbus_close(context);
    }
    modbus_free(context);
    return ok;
}

// A window that has read the descriptor file, connected to nothing but the
// simulator's Modbus port.
struct ReadingWindow {
    explicit ReadingWindow(const QString &registers)
    {
        setOpenFileNameProvider([registers](QWidget *, const QString &, const QString &,
                                            const QString &) { return registers; });
        window.findChild<QLineEdit *>("leCurrentLan1Ip")->setText(QStringLiteral("127.0.0.1"));
        // The simulator's factory order, as libmodbus's ABCD float reads it.
        window.findChild<QRadioButton *>("rbWordOrder_2")->setChecked(true);
        window.findChild<QRadioButton *>("rbByteOrder_2")->setChecked(true);
        QMetaObject::invokeMethod(&window, "readSettingsFromJson");
        setOpenFileNameProvider({});
    }
    void sendRequest(int descriptors)
    {
        QMetaObject::invokeMethod(&window, "SendRequest", Q_ARG(int, 0),
                                  Q_ARG(int, 2 * descriptors));
    }
    // Whether the last row shows its own value.
    bool lastRowRead(int descriptors)
    {
        const QTableWidgetItem *last =
            window.findChild<QTableWidget *>("twRegisters")->item(descriptors - 1, 2);
        return last && last->text() == QString::number(valueOf(descriptors - 1), 'g', 6);
    }

    MainWindow window;
};

// The times of one comparison.
struct Timings {
    QList<double> read;
    QList<double> libmodbus;
    QList<double> window;
};

// Warms up all three, then runs them round by round so all see the same
// load of a shared machine. The first of a round runs on caches the event
// loop has just cooled (worth about a quarter of a 32-pair read here), so
// each takes every place in the round equally often.
template <typename Read, typename Libmodbus>
void alternate(Read read, Libmodbus libmodbus, ReadingWindow &reading, int descriptors,
               Timings &timings)
{
    auto window = [&] { reading.sendRequest(descriptors); };
    const std::array<std::function<void()>, 3> timed = {
        [&] { timings.read.append(elapsedMilliseconds(read)); },
        [&] { timings.libmodbus.append(elapsedMilliseconds(libmodbus)); },
        [&] { timings.window.append(elapsedMilliseconds(window)); },
    };
    read();
    libmodbus();
    window();
    for (int round = 0; round < Repetitions; ++round) {
        for (std::size_t place = 0; place < timed.size(); ++place)
            timed[(std::size_t(round) + place) % timed.size()]();
        // As between two ticks of the trace: what the reads posted
        // (repaints of the table among them) is handled off the clock.
        QCoreApplication::processEvents();
    }
}

const char *failedMark(bool ok) { return ok ? "" : " (FAILED)"; }

void printWindowTime(const Timings &timings, double libmodbusMs, bool ok)
{
    const double windowMs = median(timings.window);
    std::printf(
        "  whole SendRequest, also filling the table and printing a trace per value%s: %7.3f ms, "
        "%.2f x libmodbus\n",
        failedMark(ok), windowMs, windowMs / libmodbusMs);
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QTemporaryDir directory;
    const QString registers = directory.filePath("registers.json");
    const QString manyRegisters = directory.filePath("many-registers.json");
    if (!writeDescriptorFile(registers, Descriptors)
        || !writeDescriptorFile(manyRegisters, ManyDescriptors))
        return 1;

    QProcess simulator;
    simulator.setReadChannel(QProcess::StandardError);
    simulator.start(QStringLiteral(CONVERTER_SIM),
                    {"--port", "0", "--quiet", "--state", directory.filePath("state.json"),
                     "--registers", manyRegisters});
    if (!QTest::qWaitFor([&] { return simulator.peek(4096).contains("listening on"); }, 10000)) {
        std::fprintf(stderr, "converter-sim did not start: %s\n", simulator.readAll().constData());
        return 1;
    }

    float sum = 0;
    bool libmodbusOk = true;
    Timings timings;
    bool readOk = true;
    bool windowOk = false;
    {
        ReadingWindow reading(registers);
        qInstallMessageHandler(discardMessages);
        // The read itself through the code the window runs (connect, request,
        // reply, decode, close), without filling the table and printing traces.
        const BytePosition factoryOrder = bytePositionFor(false, false);
        const QList<qint32> floatTypes(Descriptors, RegisterFrame::FloatType);
        auto read = [&] {
            QTcpSocket socket;
            ModbusConnection connection(socket, QStringLiteral("127.0.0.1"), 502);
            const ModbusExchange exchange =
                connection.exchange(readHoldingRegistersRequest(0, 2 * Descriptors));
            socket.close();
            readOk =
                decodeRegisterValues(exchange.reply, factoryOrder, floatTypes).size() == Descriptors
                && readOk;
        };
        auto libmodbus = [&] { libmodbusOk = libmodbusRead(Descriptors, &sum) && libmodbusOk; };
        alternate(read, libmodbus, reading, Descriptors, timings);
        qInstallMessageHandler(nullptr);
        windowOk = reading.lastRowRead(Descriptors);
    }

    const qsizetype requestCount = registerBlocks(0, 2 * ManyDescriptors).size();
    bool manyLibmodbusOk = true;
    bool manyReadOk = true;
    Timings manyTimings;
    bool manyWindowOk = false;
    {
        ReadingWindow reading(manyRegisters);
        qInstallMessageHandler(discardMessages);
        auto libmodbus = [&] {
            manyLibmodbusOk = libmodbusRead(ManyDescriptors, &sum) && manyLibmodbusOk;
        };
        // The requests alone, through the code the window runs.
        auto read = [&] {
            const QList<RegisterBlockRead> reads =
                readDescriptorRegisters(QStringLiteral("127.0.0.1"), 502, ManyDescriptors);
            manyReadOk = manyReadOk && reads.size() == requestCount
                         && std::all_of(reads.begin(), reads.end(), [](const RegisterBlockRead &r) {
                                return r.status == ReadStatus::Ok;
                            });
        };
        alternate(read, libmodbus, reading, ManyDescriptors, manyTimings);
        qInstallMessageHandler(nullptr);
        manyWindowOk = reading.lastRowRead(ManyDescriptors);
    }

    simulator.terminate();
    simulator.waitForFinished();

    const double readMs = median(timings.read);
    const double libmodbusMs = median(timings.libmodbus);
    std::printf(
        "register read of %d descriptors (%d registers) against converter-sim, median of %d\n",
        Descriptors, 2 * Descriptors, Repetitions);
    std::printf("  read: connect+request+reply+decode+close%s: %7.3f ms\n", failedMark(readOk),
                readMs);
    std::printf("  libmodbus connect+read+decode+close%s:      %7.3f ms\n", failedMark(libmodbusOk),
                libmodbusMs);
    std::printf("  ratio read/libmodbus: %.2f (goal <= 1.20)\n", readMs / libmodbusMs);
    printWindowTime(timings, libmodbusMs, windowOk);

    const double manyLibmodbusMs = median(manyTimings.libmodbus);
    const int requests = int(requestCount);
    std::printf(
        "register read of %d descriptors (%d registers, %d requests of at most %d), median of %d\n",
        ManyDescriptors, 2 * ManyDescriptors, requests, RegisterBlocks::MaxQuantity, Repetitions);
    std::printf("  requests alone on one connection, decoding left out%s: %7.3f ms\n",
                failedMark(manyReadOk), median(manyTimings.read));
    std::printf("  libmodbus connect+%d reads+decode+close%s: %7.3f ms\n", requests,
                failedMark(manyLibmodbusOk), manyLibmodbusMs);
    printWindowTime(manyTimings, manyLibmodbusMs, manyWindowOk);
    std::printf("  goal for the whole SendRequest: <= 1.30 x libmodbus\n");
    return 0;
}
