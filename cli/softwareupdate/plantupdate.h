// One update file to many Converters at once over one shared command port:
// each Converter's transfer on its own channel, retried on its own, its
// outcome and versions in the run's table or JSON report.
#pragma once

#include "commandparser.h"
#include "plant/scantargets.h"

#include "linkclient/updatejob.h"

#include <QList>

// Updates every target with `job` (its converter left aside), at most
// `parallel` at once; the run's exit code, the worst of its Converters'.
int updatePlant(const UpdateJob &job, const TargetAddresses &targets, int parallel, bool json,
                Console &console);
