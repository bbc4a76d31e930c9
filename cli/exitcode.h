// The exit codes of quorvelctl, one per kind of outcome, so that a script can
// tell them apart. What each means is written once, in exitcode.cpp's table.
#pragma once

#include "linkclient/outcomecode.h"

#include <QString>

// What a command does to a Converter: the words for one outcome differ with
// it ("may be stored", "may be installed").
enum class Work {
    Configuration,
    Software,
};

// The word or two that a run on many Converters shows for a Converter whose
// work ended with `exitCode` ("no answer", "refused", ...).
QString outcomeWord(int exitCode, Work work);

// The "Exit codes:" section of the help, from which help2man also makes the
// manual page's.
QString exitCodesHelp();

// Of two outcomes' exit codes, the one a run on many Converters ends with:
// an unknown state before a refusal before no answer before success, and an
// interruption above all.
int worseExitCode(int a, int b);
