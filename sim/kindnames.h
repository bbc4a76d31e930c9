// Names of the command datagram kinds, for the log and the fault options.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// "NewSettings" for 3; unknown kinds as "kind 42".
QString kindName(quint8 kind);

// Every named kind as "NewSettings (3)", in the order of their numbers.
QStringList kindNamesWithNumbers();

// A kind given by name ("Finish") or by number ("255").
std::optional<quint8> kindFromText(const QString &text);
