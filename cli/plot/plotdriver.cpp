// Runs the plot command on its own until quorvelctl carries it.
#include "plotcommand.h"
#include "trendpicture.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    preparePictureApplication();
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runPlotCommand(application.arguments().mid(1), out, err);
}
