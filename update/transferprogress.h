// The share of an update file already sent, as the progress bar shows it.
#pragma once

#include <QtGlobal>

// Percent of `size` already read when `unread` bytes remain, truncated, and
// one less once above 1, so the bar stays below 100 until the end message
// goes out. Computed in 64 bits: sizes reach a billion bytes. A size of 0
// (a device that reports none) gives 0.
int transferProgress(qint64 size, qint64 unread);
