// The register table: the descriptor file that fills it, and the buttons that
// read it once or every second.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "modbus/descriptorfile.h"
#include "modbus/descriptorparser.h"
#include "modbus/registerblocks.h"
#include "modbus/registerdescriptor.h"
#include "modbus/window/registeritem.h"
#include "openfiledialog.h"

#include <QDebug>
#include <QHeaderView>
#include <QTimer>

namespace {
constexpr int TraceIntervalMs = 1000;
constexpr int AddressColumnWidth = 100;
constexpr int NameColumnWidth = 100;
constexpr int ValueColumnWidth = 150;
} // namespace

// The name is kept as it is although the file holds register descriptors:
// other code and the tests know the slot by it.
void MainWindow::readSettingsFromJson()
{
    const QString fileName =
        askOpenFileName(this, tr("Locate Modbus register descriptor file"), QString(), QString());
    const QString text = readDescriptorFileText(fileName);
    evaluateByteOrder();

    const QList<RegisterDescriptor> records =
        parseRegisterDescriptors(text, [](QStringView object) {
            qDebug().noquote().nospace() << '"' << object << '"';
        });
    // A list too long for the register space is refused whole: its later
    // entries would be read from registers that wrap around to 0.
    const QString problem = descriptorCountProblem(records.size());
    if (!problem.isEmpty())
        qDebug().noquote() << fileName + QStringLiteral(": ") + problem;
    for (const RegisterDescriptor &record :
         problem.isEmpty() ? records : QList<RegisterDescriptor>())
        registerDescriptors.append(new RegisterDescriptor(record));

    refillRegisterTable();
    ui->btnConnect->setEnabled(true);
    descriptorsLoaded = true;
}

void MainWindow::refillRegisterTable()
{
    QTableWidget *table = ui->twRegisters;
    table->setRowCount(int(registerDescriptors.size()));
    for (int row = 0; row < registerDescriptors.size(); ++row) {
        const RegisterDescriptor *descriptor = registerDescriptors[row];
        table->setItem(row, 0, newRegisterItem(QString::number(descriptor->address, 10)));
        table->setItem(row, 1, newRegisterItem(descriptor->source));
        table->setItem(row, RegisterValueColumn,
                       newRegisterItem(QString::number(descriptor->value, 'g', 6)));
    }
    table->setColumnWidth(0, AddressColumnWidth);
    table->setColumnWidth(1, NameColumnWidth);
    table->setColumnWidth(RegisterValueColumn, ValueColumnWidth);
    table->horizontalHeader()->setStretchLastSection(true);
}

void MainWindow::on_btnGetRegisterValues_clicked()
{
    if (!descriptorsLoaded)
        readSettingsFromJson();
    SendRequest(0, 2 * int(registerDescriptors.size()));
}

void MainWindow::on_btnTraceRegisterValuesStart_clicked()
{
    if (!descriptorsLoaded)
        readSettingsFromJson();
    // The first read comes with the first tick, a second from now.
    traceTimer->start(TraceIntervalMs);
    showTraceRunning(true);
}

void MainWindow::on_btnTraceRegisterValuesStop_clicked()
{
    stopTrace();
    showTraceRunning(false);
}

// Every path that ends a trace comes here: the Stop button, a new connection
// and a lost one.
void MainWindow::stopTrace()
{
    traceTimer->stop();
    showTraceStatus(false);
}

// While the trace runs, the settings and the updates are locked and only Stop
// and the table are usable; Stop gives all of it back.
void MainWindow::showTraceRunning(bool running)
{
    ui->btnTraceRegisterValuesStart->setEnabled(!running);
    ui->btnTraceRegisterValuesStop->setEnabled(running);
    ui->twSettings->setEnabled(!running);
    ui->twRegisters->setEnabled(running);
    ui->btnUpdate->setEnabled(!running);
    ui->btnUpdate_ConvFactRes->setEnabled(!running);

    showTraceStatus(running);
    (running ? ui->btnTraceRegisterValuesStop : ui->btnTraceRegisterValuesStart)->setFocus();
}

// The trace label: green while reads run every second, black otherwise.
void MainWindow::showTraceStatus(bool running)
{
    ui->lbModbusTraceStatus->setText(running ? tr("Trace Modbus Register Values: Started")
                                             : tr("Trace Modbus Register Values: Stopped"));
    ui->lbModbusTraceStatus->setStyleSheet(running ? QStringLiteral("QLabel {color : green; }")
                                                   : QStringLiteral("QLabel {color : black; }"));
}
