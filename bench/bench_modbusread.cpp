// One complete register read (connect, request, reply, decode, close) by the
// window against converter-sim, next to libmodbus doing connect, the same
// read and close against the same server in the same run. Reports only.
// Binds the fixed protocol ports: run it under the fixed-ports lock.
#include "benchstats.h"
#include "mainwindow.h"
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
    // The same exchange on a plain socket, without the window's decoding and
    // table: shows how much of the difference is Qt's socket itself.
    auto plainSocket = [&] {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), 502, QIODevice::ReadWrite);
        if (socket.waitForConnected(900)) {
            socket.write(QByteArray::fromHex("000000000006000300000040"));
            socket.flush();
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(3000);
            sum += socket.readAll().size();
            socket.close();
        }
    };
    QList<double> plainSocketTimes;
    auto libmodbus = [&] { libmodbusOk = libmodbusRead(&sum) && libmodbusOk; };
    // Warm up both, then alternate single reads so both see the same load
    // of a shared machine.
    windowRead();
    libmodbus();
    QList<double> windowTimes;
    QList<double> libmodbusTimes;
    for (int i = 0; i < Repetitions; ++i) {
        windowTimes.append(elapsedMilliseconds(windowRead));
        libmodbusTimes.append(elapsedMilliseconds(libmodbus));
        plainSocketTimes.append(elapsedMilliseconds(plainSocket));
    }
    const double windowMs = medianMilliseconds(windowTimes);
    const double libmodbusMs = medianMilliseconds(libmodbusTimes);
    const double plainSocketMs = medianMilliseconds(plainSocketTimes);
    qInstallMessageHandler(nullptr);
    const QTableWidgetItem *last = window.findChild<QTableWidget *>("twRegisters")->item(Descriptors - 1, 2);
    const bool windowOk = last && last->text() == QString::number((Descriptors - 1) * 1.25);

    setOpenFileNameProvider({});
    simulator.terminate();
    simulator.waitForFinished();

    std::printf("register read of %d descriptors (%d registers) against converter-sim, median of %d\n",
                Descriptors, 2 * Descriptors, Repetitions);
    std::printf("  window SendRequest (decoding, table, traces)%s: %7.3f ms\n", windowOk ? "" : " (FAILED)",
                windowMs);
    std::printf("  libmodbus connect+read+decode+close%s:       %7.3f ms\n", libmodbusOk ? "" : " (FAILED)",
                libmodbusMs);
    std::printf("  plain QTcpSocket exchange, no decoding or table (reference): %7.3f ms\n", plainSocketMs);
    std::printf("  ratio window/libmodbus: %.2f (goal <= 1.20)\n", windowMs / libmodbusMs);
    return 0;
}
