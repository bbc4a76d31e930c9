// Ctrl-C (and a polite kill) ends a running operation between two steps
// instead of in the middle of a file write.
#pragma once

#include <QtGlobal>

void catchInterruption();
bool interrupted();

// Sleeps up to `milliseconds`, in short slices, returning early on Ctrl-C;
// returns at once for 0 or less.
void sleepUnlessInterrupted(qint64 milliseconds);
