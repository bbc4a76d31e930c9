// The frame every command on one Converter shares, as runPlant is for many:
// the command link opened, Ctrl-C caught, and a stop before anything was
// written told in the same words.
#pragma once

#include "commandparser.h"

#include "linkclient/commandlink.h"

#include <functional>

// Opens the command link, catches Ctrl-C and runs `work` on the link; its
// exit code. When the link cannot be opened, says why on err and ends with
// `cannotOpen(failure)`, else with the failure's exit code.
int runOnConverter(Console &console, const std::function<int(CommandLink &link)> &work,
                   const std::function<int(const Failure &failure)> &cannotOpen = {});

// Ctrl-C came before anything was written: "interrupted; nothing was
// written", exit code 130.
Result<void> notInterrupted();
