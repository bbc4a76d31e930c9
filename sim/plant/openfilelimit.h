// A plant of simulated Converters holds a few descriptors per Converter,
// more than the usual soft limit of 1,024 at a few hundred Converters.
#pragma once

// Raises this process's soft limit of open files to its hard limit, where
// the system has one.
void raiseOpenFileLimit();
