// One Converter of a simulated plant: the plant's options with its own
// address and files, and what sets it apart from its neighbours, so that a
// test can tell every Converter's answers from the others'.
#pragma once

#include "converterseed.h"
#include "simoptions.h"

// Converter `n` (from 0) listens on the plant's n-th address. Its state file
// is <state-dir>/<address>.json, its update files land in <state-dir>/<address>/.
SimOptions plantMemberOptions(const SimOptions &plant, int n);

// Until a write commits another, Converter `n` is the factory's with the
// station name converter-<n>, the low word first for odd n and the low byte
// first when n's second bit is set, so any four neighbours show all four
// orders. Each register value it serves is raised by n.
ConverterSeed plantMemberSeed(int n);
