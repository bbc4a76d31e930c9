// What a deploy tells of each Converter above the table of outcomes: what
// set would show of it, its changes, warnings and the fields its software
// leaves out.
#pragma once

#include "plant/converteroutcome.h"

#include <QList>
#include <QTextStream>

// For each Converter with something to tell, lines beginning "ADDRESS: ".
void printDeployDetails(QTextStream &out, const QList<ConverterOutcome> &outcomes);
