#include "formfont.h"

#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace {
const QString formFamily = QStringLiteral("MS Shell Dlg 2");

// Windows maps "MS Shell Dlg 2" to Tahoma, and the form was laid out in it.
// Elsewhere the request names no existing face, and fontconfig would honour
// its fixed-pitch hint with a monospace face too wide for the radio buttons.
// Wine's metric-compatible Tahoma keeps every text at its Windows width; a
// condensed DejaVu face is the next narrowest that still fits.
void substituteFormFamily()
{
#ifndef Q_OS_WIN
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
        const QDir faces(QStringLiteral(QUORVEL_FORM_FONT_DIR));
        for (const QString &file : {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")})
            QFontDatabase::addApplicationFont(faces.filePath(file));
    }
#endif
    QFont::insertSubstitutions(formFamily, {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
}
} // namespace

QFont formFont(bool bold)
{
    static const bool substituted = (substituteFormFamily(), true);
    Q_UNUSED(substituted);
    QFont font;
    font.setFamily(formFamily);
    font.setBold(bold);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setFixedPitch(true);
    font.setPixelSize(11);
    return font;
}
