// One complete register read (connect, request, reply, decode, close)
// through the window's code against converter-sim, next to libmodbus doing
// connect, the same read, decoding and close against the same server in the
// same run; then the window's whole SendRequest, which also fills the table
// and prints a trace per value. Reports only.
// Binds the fixed protocol ports: run it under the fixed-ports lock.
#include "benchstats.h"
#include "mainwindow.h"
#include "modbus/modbusexchange.h"
#include "modbus/registerframe.h"
#include "openfiledialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTest>

#include <modbus.h>

#include <cstdio>

namespace {
constexpr int Descriptors = 32;
constexpr int Repetitions = 300;

void discardMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

QByteArray descriptorFile()
{
    QByteArray file = "[";
    for (int k = 0; k < Descriptors; ++k)
        file += QStringLiteral("{\"register\":{\"address\":%1,\"source\":\"R%2\",\"value\":%3,\"type\":1}},")
                    .arg(2 * k).arg(k).arg(k * 1.25).toUtf8();
    file += "]";
    return file;
}

// libmodbus's read of the same registers, decoded the same way.
bool libmodbusRead(float *sum)
{
    modbus_t *context = modbus_new_tcp("127.0.0.1", 502);
    if (!context)
        return false;
    modbus_set_slave(context, 0);
    bool ok = modbus_connect(context) == 0;
    if (ok) {
        quint16 registers[2 * Descriptors];
        ok = modbus_read_registers(context, 0, 2 * Descriptors, registers) == 2 * Descriptors;
        for (int k = 0; ok && k < Descriptors; ++k)
            *sum += modbus_get_float_abcd(registers + 2 * k);
        modbus_close(context);
    }
    modbus_free(context);
    return ok;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QTemporaryDir directory;
    const QString registers = directory.filePath("registers.json");
    QFile file(registers);
    if (!file.open(QIODevice::WriteOnly) || file.write(descriptorFile()) < 0)
        return 1;
    file.close();

    QProcess simulator;
    simulator.setReadChannel(QProcess::StandardError);
    simulator.start(QStringLiteral(CONVERTER_SIM),
                    {"--port", "0", "--quiet", "--state", directory.filePath("state.json"),
                     "--registers", registers});
    if (!QTest::qWaitFor([&] { return simulator.peek(4096).contains("listening on"); }, 10000)) {
        std::fprintf(stderr, "converter-sim did not start: %s\n", simulator.readAll().constData());
        return 1;
    }

    setOpenFileNameProvider([&](QWidget *, const QString &, const QString &, const QString &) {
        return registers;
    });
    MainWindow window;
    window.findChild<QLineEdit *>("leCurrentLan1Ip")->setText(QStringLiteral("127.0.0.1"));
    // The simulator's factory order, as libmodbus's ABCD float reads it.
    window.findChild<QRadioButton *>("rbWordOrder_2")->setChecked(true);
    window.findChild<QRadioButton *>("rbByteOrder_2")->setChecked(true);
    QMetaObject::invokeMethod(&window, "readSettingsFromJson");
    qInstallMessageHandler(discardMessages);

    float sum = 0;
    bool libmodbusOk = true;
    auto windowRead = [&] {
        QMetaObject::invokeMethod(&window, "SendRequest", Q_ARG(int, 0), Q_ARG(int, 2 * Descriptors));
    };
    // The read itself through the code the window runs (connect, request,
    // reply, decode, close), without filling the table and printing traces.
    const BytePosition factoryOrder = bytePositionFor(false, false);
    const QList<qint32> floatTypes(Descriptors, RegisterFrame::FloatType);
    bool readOk = true;
    auto read = [&] {
        QTcpSocket socket;
        const std::optional<QByteArray> reply =
            modbusExchange(socket, QStringLiteral("127.0.0.1"), readHoldingRegistersRequest(0, 2 * Descriptors),
                           RegisterFrame::ExpectedReplyLength);
        readOk = reply && decodeRegisterValues(*reply, factoryOrder, floatTypes).size() == Descriptors && readOk;
    };
    QList<double> readTimes;
    auto libmodbus = [&] { libmodbusOk = libmodbusRead(&sum) && libmodbusOk; };
    // Warm up both, then alternate single reads so both see the same load
    // of a shared machine.
    windowRead();
    libmodbus();
    QList<double> windowTimes;
    QList<double> libmodbusTimes;
    for (int i = 0; i < Repetitions; ++i) {
        readTimes.append(elapsedMilliseconds(read));
        libmodbusTimes.append(elapsedMilliseconds(libmodbus));
        windowTimes.append(elapsedMilliseconds(windowRead));
    }
    const double readMs = median(readTimes);
    const double windowMs = median(windowTimes);
    const double libmodbusMs = median(libmodbusTimes);
    qInstallMessageHandler(nullptr);
    const QTableWidgetItem *last = window.findChild<QTableWidget *>("twRegisters")->item(Descriptors - 1, 2);
    const bool windowOk = last && last->text() == QString::number((Descriptors - 1) * 1.25);

    setOpenFileNameProvider({});
    simulator.terminate();
    simulator.waitForFinished();

    std::printf("register read of %d descriptors (%d registers) against converter-sim, median of %d\n",
                Descriptors, 2 * Descriptors, Repetitions);
    std::printf("  read: connect+request+reply+decode+close%s: %7.3f ms\n", readOk ? "" : " (FAILED)", readMs);
    std::printf("  libmodbus connect+read+decode+close%s:      %7.3f ms\n", libmodbusOk ? "" : " (FAILED)",
                libmodbusMs);
    std::printf("  ratio read/libmodbus: %.2f (goal <= 1.20)\n", readMs / libmodbusMs);
    std::printf("  whole SendRequest, also filling the table and printing a trace per value%s: %7.3f ms, "
                "%.2f x libmodbus\n",
                windowOk ? "" : " (FAILED)", windowMs, windowMs / libmodbusMs);
    return 0;
}
