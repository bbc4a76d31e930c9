// How a command ends once Ctrl-C stopped it, beside the flag its steps watch.
#pragma once

#include "linkclient/interruption.h"

#include <QString>
#include <QTextStream>

// Ends a command that Ctrl-C stopped: one line saying what state the
// Converter is in ("nothing was written", ...), and exit code 130.
int reportInterruption(QTextStream &err, const QString &command, const QString &state);
