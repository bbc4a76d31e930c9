// The form keeps its pixel size on every screen, as on the 96-DPI screens it
// was laid out for: its 970 x 825 window then stays on a 1920 x 1080 screen
// at any desktop scaling, where scaled it would run off the screen from
// 125 % on. Qt's explicit scaling controls (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS, QT_ENABLE_HIGHDPI_SCALING) still apply when set.
#pragma once

// Before the QApplication exists: no scaling by the screen's DPI, and the
// style's metrics computed for 96 DPI.
void keepPixelSize();

// Once the QApplication exists: the application font, which a few widgets of
// the form keep, at its 96-DPI pixel size like the form's own fonts.
void keepApplicationFontPixelSize();
