// One operation on each of many Converters, several at once, over one shared
// command port: at most one operation per Converter, each with a channel that
// sees only its Converter's replies.
#pragma once

#include "plant/converteroutcome.h"
#include "plant/plantprogress.h"
#include "plant/scantargets.h"

#include "linkclient/sharedcommandport.h"

#include <QList>

#include <functional>

// Runs on a worker thread; the address and the time taken are filled in
// afterwards. It may write only to `progress`, which every worker shares.
using ConverterOperation =
    std::function<ConverterOutcome(ConverterChannel &channel, PlantProgress &progress)>;

// Every target's outcome, in the targets' order. After Ctrl-C no operation
// starts any more; those that did not start are "not started", exit 130. An
// address that only a range gave, from which nothing came and whose operation
// ended with no answer, is absent.
QList<ConverterOutcome> runOnEach(SharedCommandPort &port, const TargetAddresses &targets,
                                  int parallel, PlantProgress &progress,
                                  const ConverterOperation &operation);
