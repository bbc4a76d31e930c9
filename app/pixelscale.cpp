/*
 * Fixes the form's scale in two steps, around the creation of the QApplication.
 */
#include "pixelscale.h"

#include <QApplication>
#include <QFont>

void keepPixelSize()
{
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
}

void keepApplicationFontPixelSize()
{
    QFont font = QApplication::font();
    // A font sized in pixels reports -1 here and stays unchanged.
    if (font.pointSizeF() <= 0)
        return;
    constexpr qreal designDpi = 96;
    constexpr qreal pointsPerInch = 72;
    // For example, 9 points become 9 * 96 / 72 = 12 pixels.
    font.setPixelSize(qRound(font.pointSizeF() * designDpi / pointsPerInch));
    QApplication::setFont(font);
}
