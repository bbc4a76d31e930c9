// The end of a run on many Converters: a table a person reads, the same as
// JSON for scripts, and one exit code for the whole run.
#pragma once

#include "plant/converteroutcome.h"

#include <QJsonObject>
#include <QList>
#include <QTextStream>

// ADDRESS OUTCOME EXIT BEFORE AFTER TIME, one row per Converter, then the
// reasons of those that failed and a count line.
void printPlantTable(QTextStream &out, const QList<ConverterOutcome> &outcomes);

// {"exitCode": the run's, "converters": [each outcome's json()]}
QJsonObject plantReportJson(const QList<ConverterOutcome> &outcomes);

// The worst of the outcomes' exit codes (see worseExitCode), 0 for none.
int plantExitCode(const QList<ConverterOutcome> &outcomes);
