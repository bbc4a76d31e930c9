/*
 * Both commands ignore their arguments, print a notice and return ExitBadInput.
 */
#include "commands.h"
#include "exitcode.h"
int runGet(const QStringList &, Console &c) { c.err << "not yet\n"; return ExitBadInput; }
int runSet(const QStringList &, Console &c) { c.err << "not yet\n"; return ExitBadInput; }
