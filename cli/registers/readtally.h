// What the reads of `quorvelctl registers` came to: counted as they come,
// summed up at the end with the exit code.
#pragma once

#include "registers/descriptorread.h"
#include "registers/registersrun.h"

#include <QList>
#include <QTextStream>

struct ReadTally {
    QList<double> times;
    qint64 reads = 0;
    qint64 failures = 0;
    bool anyUnanswered = false;
};

// One read more: its response time when it succeeded, else one failure
// more, and whether it got no answer.
void countRead(const RegisterRead &read, ReadTally &tally);

// The summary line (or JSON object) and the exit code.
int summarizeReads(const RegistersRun &run, const ReadTally &tally, QTextStream &report);
