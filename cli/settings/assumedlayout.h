// A Converter software version quorvelctl does not know (0.1, 3.0) is read
// and written in the layout the version rules give it; the user is told
// which one, since that layout is a guess.
#pragma once

#include "link/peercontract.h"
#include "link/settingsdocument.h"

#include <optional>

// {"softwareVersion", "software 3.0 is not a version quorvelctl knows; the
// layout of 1.2 and 2.0 is assumed (...)"}, or nothing for a known version.
std::optional<FieldFault> assumedLayoutWarning(Peer::Version software);

// "quorvelctl COMMAND: warning: ADDRESS: software 3.0 is not ..."
QString assumedLayoutLine(const QString &command, const QString &address,
                          const FieldFault &warning);
