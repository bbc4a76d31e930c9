// The frame every command on one Converter shares, as runPlant is for many:
// the command link opened, Ctrl-C caught, and a stop before anything was
// written told in the same words.
#pragma once

#include "commandparser.h"

#include "linkclient/commandlink.h"

#include <functional>
#include <optional>

// Opens the command link, catches Ctrl-C and runs `work` on the link; its
// exit code. When the link cannot be opened, says why on err and ends with
// `cannotOpen(reason)`, else with 1.
int runOnConverter(Console &console, const std::function<int(CommandLink &link)> &work,
                   const std::function<int(const QString &reason)> &cannotOpen = {});

// After Ctrl-C, before anything was written: the line that says so for
// `command`, and exit code 130. Nothing while no Ctrl-C came.
std::optional<int> stopIfInterrupted(Console &console, const QString &command);

// What that line says after "interrupted; ".
inline const QString NothingWritten = QStringLiteral("nothing was written");
