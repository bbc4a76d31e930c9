// quorvelctl: the Converter's configuration, firmware and registers from the
// command line, on the same libraries as the window.
#include "commands/commands.h"
#include "exitcode.h"
#include "program.h"

#include "plot/trendpicture.h"

#include <QGuiApplication>

#include <memory>

#include <cstdio>

namespace {
// Every message of quorvelctl's own goes to its console streams; what arrives
// here is Qt talking about its environment (a missing XDG_RUNTIME_DIR when
// drawing offscreen, fonts). A script reading the error stream must see only
// the command's messages; QUORVELCTL_QT_MESSAGES=1 shows Qt's for diagnosis.
void dropQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIntValue("QUORVELCTL_QT_MESSAGES") == 0)
        qInstallMessageHandler(dropQtMessages);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Only a drawing command opens the platform; the others stay on Qt Core.
    std::unique_ptr<QCoreApplication> app;
    if (commandDrawsPictures(arguments)) {
        preparePictureApplication();
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quorvelctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    Console console{out, err};
    return runProgram(QCoreApplication::arguments().mid(1), console);
}
