// The reads of `quorvelctl registers` at the run's pace, until its count or
// Ctrl-C, each one decoded, counted and shown.
#pragma once

#include "commandparser.h"
#include "registers/readtally.h"
#include "registers/registersoutput.h"
#include "registers/registersrun.h"

// False when the log could not be written.
bool readRegistersUntilDone(RegistersRun &run, RegistersOutput &output, ReadTally &tally,
                            Console &console);
