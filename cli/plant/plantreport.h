// The end of a run on many Converters: a table a person reads, the same as
// JSON for scripts, and one exit code for the whole run.
#pragma once

#include "plant/converteroutcome.h"
#include "plant/scantargets.h"

#include <QJsonObject>
#include <QList>
#include <QTextStream>

// ADDRESS OUTCOME EXIT BEFORE AFTER TIME, one row per Converter that is not
// absent, then the reasons of those that failed, the addresses the ranges
// left out and a count line, which counts the absent ones.
void printPlantTable(QTextStream &out, const QList<ConverterOutcome> &outcomes,
                     const QList<LeftOutAddress> &leftOut);

// {"exitCode": the run's, "converters": [each outcome's json()], "absent":
// [addresses], "leftOut": [each one's json()]}
QJsonObject plantReportJson(const QList<ConverterOutcome> &outcomes,
                            const QList<LeftOutAddress> &leftOut);

// The worst of the outcomes' exit codes (see worseExitCode), 0 for none;
// 1 when every one is absent, as when a scan finds no Converter.
int plantExitCode(const QList<ConverterOutcome> &outcomes);
