// The form's two fonts: "MS Shell Dlg 2" at 11 pixels, normal or bold.
#pragma once

#include <QFont>

// The first call also names the faces that stand in for the Windows alias
// where it does not exist.
QFont formFont(bool bold);
