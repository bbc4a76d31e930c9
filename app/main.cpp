#include "mainwindow.h"
#include "pixelscale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    keepPixelSize();
    QApplication application(argc, argv);
    keepApplicationFontPixelSize();
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    // Lets a Wayland desktop find the program's menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
    MainWindow window;
    window.show();
    return application.exec();
}
