#include "formfont.h"

#include <QStringList>

namespace {
const QString formFamily = QStringLiteral("MS Shell Dlg 2");

// Windows maps "MS Shell Dlg 2" to Tahoma, and the form was laid out in it.
// Elsewhere the request names no existing face, and fontconfig would honour
// its fixed-pitch hint with a monospace face too wide for the radio buttons.
// DejaVu Sans Condensed is within a few pixels of Tahoma's widths in both
// weights (closer than any other Debian face that has a true bold), so every
// text keeps about its Windows width.
void substituteFormFamily()
{
    QFont::insertSubstitutions(formFamily,
                               {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
}
} // namespace

QFont formFont(bool bold)
{
    static const bool substituted = (substituteFormFamily(), true);
    Q_UNUSED(substituted);
    QFont font;
    font.setFamily(formFamily);
    font.setBold(bold);
    font.setFixedPitch(true);
    font.setPixelSize(11);
    return font;
}
