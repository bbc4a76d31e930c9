// The program level of quorvelctl: the one table of commands (each in its
// own file under commands/), --help, --version, and the hand-over to the
// command named first.
#pragma once

#include "commandparser.h"

#include <QStringList>

// "get [options] ADDRESS [-o FILE|-]": the usage line of a command of the
// table, which its parser shows.
QString commandUsage(const char *name);
// "get ADDRESS [-o FILE|-]", each command's in the table's order.
QStringList commandSynopses();

int runProgram(const QStringList &arguments, Console &console);

// Whether the command draws a picture and so needs a QGuiApplication (fonts)
// instead of a QCoreApplication.
bool commandDrawsPictures(const QStringList &arguments);
