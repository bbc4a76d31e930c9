// The commands of quorvelctl. Each takes the arguments after its name and
// returns the process exit code (exitcode.h).
#pragma once

#include "commandparser.h"

#include <QStringList>

int runScan(const QStringList &arguments, Console &console);
int runGet(const QStringList &arguments, Console &console);
int runBackup(const QStringList &arguments, Console &console);
int runDiff(const QStringList &arguments, Console &console);
int runSet(const QStringList &arguments, Console &console);
int runDeploy(const QStringList &arguments, Console &console);
int runUpdate(const QStringList &arguments, Console &console);
int runRegisters(const QStringList &arguments, Console &console);
int runPlot(const QStringList &arguments, Console &console);
int runMonitor(const QStringList &arguments, Console &console);
