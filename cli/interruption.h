// Ctrl-C (and a polite kill) ends a running command between two steps
// instead of in the middle of a file write.
#pragma once

#include <QString>
#include <QTextStream>
#include <QtGlobal>

void catchInterruption();
bool interrupted();

// Sleeps up to `milliseconds`, in short slices, returning early on Ctrl-C;
// returns at once for 0 or less.
void sleepUnlessInterrupted(qint64 milliseconds);

// Ends a command that Ctrl-C stopped: one line saying what state the
// Converter is in ("nothing was written", ...), and exit code 130.
int reportInterruption(QTextStream &err, const QString &command, const QString &state);
