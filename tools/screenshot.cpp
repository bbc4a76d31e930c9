// Saves a picture of the assistant's window: for the README and for machines
// without a display. With --connect it first connects to the given Converter
// address (for example a simulator on 127.0.0.1) and waits for its settings.
#include "mainwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Saves a PNG picture of the Quorvel window.");
    parser.addHelpOption();
    parser.addPositionalArgument("file", "The PNG file to write.");
    const QCommandLineOption connectOption("connect", "Connect to this Converter address first.", "address");
    const QCommandLineOption delayOption("delay", "Milliseconds to wait before the picture.", "ms", "1500");
    parser.addOptions({connectOption, delayOption});
    parser.process(application);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    MainWindow window;
    window.show();
    if (parser.isSet(connectOption)) {
        window.findChild<QLineEdit *>("leCurrentLan1Ip")->setText(parser.value(connectOption));
        window.findChild<QPushButton *>("btnConnect")->click();
    }
    const QString file = parser.positionalArguments().constFirst();
    int exitCode = 0;
    QTimer::singleShot(parser.value(delayOption).toInt(), &window, [&] {
        if (!window.grab().save(file, "PNG")) {
            qCritical("Cannot write %s", qPrintable(file));
            exitCode = 1;
        }
        application.quit();
    });
    application.exec();
    return exitCode;
}
