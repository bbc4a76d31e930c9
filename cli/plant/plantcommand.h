// The frame every command on many Converters shares: the command port bound
// once, Ctrl-C caught, the progress on the error stream while the operations
// run, and the outcomes as a table or JSON at the end.
#pragma once

#include "commandparser.h"
#include "plant/plantrun.h"

#include <optional>

// Every target's outcome; nothing, after saying why, when the command port
// cannot be bound. The operation also gets the port, for a second channel.
using PlantOperation =
    std::function<ConverterOutcome(SharedCommandPort &port, ConverterChannel &channel,
                                   PlantProgress &progress)>;
std::optional<QList<ConverterOutcome>> runPlant(const TargetAddresses &targets, int parallel,
                                                Console &console, const PlantOperation &operation);

// The table on standard output, or the JSON report with `json`; the run's
// exit code.
int reportPlant(const QList<ConverterOutcome> &outcomes, const QList<LeftOutAddress> &leftOut,
                bool json, Console &console);
