// The PROFINET station-name rules on a plain text, without widgets.
#pragma once

#include <QString>

// An empty name, or dot-separated labels of lower-case letters, digits and
// inner hyphens, at most 240 characters. An unfinished last label (a trailing
// "." or "-") is accepted only while `cursorAtEnd`: the engineer may still be
// typing it.
bool isAcceptableStationName(const QString &name, bool cursorAtEnd);
