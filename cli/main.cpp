// quorvelctl: the Converter's configuration, firmware and registers from the
// command line, on the same libraries as the window.
#include "commands.h"
#include "exitcode.h"
#include "programhelp.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvelctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    Console console{out, err};
    return runProgram(QCoreApplication::arguments().mid(1), console);
}
