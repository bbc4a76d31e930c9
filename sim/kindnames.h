// Names of the command datagram kinds, for the log and the fault options.
#pragma once

#include <QString>

#include <optional>

// "NewSettings" for 3; unknown kinds as "kind 42".
QString kindName(quint8 kind);

// A kind given by name ("Finish") or by number ("255").
std::optional<quint8> kindFromText(const QString &text);
