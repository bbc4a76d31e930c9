// Saves a picture of the assistant's window: for the README and for machines
// without a display. With --connect it first connects to the given Converter
// address (for example a simulator on 127.0.0.1) and takes the picture once
// the window shows the Converter's versions; with --trace it then starts the
// register trace with the given descriptor file and takes the picture once
// the table shows read values.
#include "harness/rununtil.h"
#include "mainwindow.h"
#include "modbus/window/registeritem.h"
#include "openfiledialog.h"
#include "pixelscale.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QWindow>

#include <cstdio>

namespace {
// What is left of the deadline, for runUntil.
int msLeft(const QDeadlineTimer &deadline) { return int(deadline.remainingTime()); }

QStringList valueTexts(const QTableWidget *table)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *value = table->item(row, RegisterValueColumn);
        texts << (value ? value->text() : QString());
    }
    return texts;
}

bool fail(const QString &message)
{
    std::fprintf(stderr, "quorvel-screenshot: %s\n", qUtf8Printable(message));
    return false;
}

bool connectTo(MainWindow &window, const QString &address, QDeadlineTimer deadline)
{
    window.findChild<QLineEdit *>("leCurrentLan1Ip")->setText(address);
    window.findChild<QPushButton *>("btnConnect")->click();
    const auto *status = window.findChild<QLabel *>("lbStatus");
    return runUntil([status] { return status->text().startsWith(QLatin1String("SW version")); },
                    msLeft(deadline))
           || fail(QStringLiteral("no settings from %1 before the time ran out").arg(address));
}

bool startTrace(MainWindow &window, const QString &descriptorFile, QDeadlineTimer deadline)
{
    setOpenFileNameProvider([descriptorFile](QWidget *, const QString &, const QString &,
                                             const QString &) { return descriptorFile; });
    window.findChild<QPushButton *>("btnTraceRegisterValuesStart")->click();
    const auto *table = window.findChild<QTableWidget *>("twRegisters");
    if (table->rowCount() == 0)
        return fail(QStringLiteral("no registers in %1").arg(descriptorFile));
    const QStringList initial = valueTexts(table);
    return runUntil([&] { return valueTexts(table) != initial; }, msLeft(deadline))
           || fail(QStringLiteral("no register values read before the time ran out"));
}

// What the scaling checks look at: the window with its frame, in the
// screen's coordinates, and the room the desktop leaves for windows.
void reportGeometry(const MainWindow &window)
{
    const QRect frame = window.frameGeometry();
    const QRect available = window.screen()->availableGeometry();
    std::printf("frame %d %d %d %d available %d %d %d %d ratio %g\n", frame.x(), frame.y(),
                frame.width(), frame.height(), available.x(), available.y(), available.width(),
                available.height(), window.devicePixelRatioF());
}
} // namespace

int main(int argc, char *argv[])
{
    // The window as the program shows it.
    keepPixelSize();
    QApplication application(argc, argv);
    keepApplicationFontPixelSize();
    QCommandLineParser parser;
    parser.setApplicationDescription("Saves a PNG picture of the Quorvel window.");
    parser.addHelpOption();
    parser.addPositionalArgument("file", "The PNG file to write.");
    const QCommandLineOption connectOption("connect", "Connect to this Converter address first.",
                                           "address");
    const QCommandLineOption traceOption("trace",
                                         "Then start the register trace with this descriptor file.",
                                         "file");
    const QCommandLineOption timeoutOption(
        "timeout", "Milliseconds to wait for the Converter (default 10000).", "ms", "10000");
    const QCommandLineOption geometryOption(
        "report-geometry", "Print the window's frame and the screen's available area.");
    parser.addOptions({connectOption, traceOption, timeoutOption, geometryOption});
    parser.process(application);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    MainWindow window;
    window.show();
    const QDeadlineTimer deadline(parser.value(timeoutOption).toInt());
    if (!runUntil([&window] { return window.windowHandle() && window.windowHandle()->isExposed(); },
                  msLeft(deadline))) {
        fail(QStringLiteral("the window was never shown"));
        return 1;
    }
    if (parser.isSet(connectOption) && !connectTo(window, parser.value(connectOption), deadline))
        return 1;
    if (parser.isSet(traceOption) && !startTrace(window, parser.value(traceOption), deadline))
        return 1;
    if (parser.isSet(geometryOption))
        reportGeometry(window);

    const QString file = parser.positionalArguments().constFirst();
    if (!window.grab().save(file, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(file));
        return 1;
    }
    return 0;
}
