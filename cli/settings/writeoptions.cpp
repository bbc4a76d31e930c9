#include "settings/writeoptions.h"

#include "linkclient/settingswrite.h"

void WriteOptions::describe(CommandParser &command) const
{
    command.parser.addOptions({dryRun, noVerify, force, allowUnlisted, wait});
}

std::optional<WriteChoices> WriteOptions::read(const CommandParser &command, Console &console) const
{
    const std::optional<double> waitSeconds = command.number(wait, 0, console, LongestWaitSeconds);
    if (!waitSeconds)
        return std::nullopt;
    WriteChoices choices;
    choices.dryRun = command.parser.isSet(dryRun);
    choices.verify = !command.parser.isSet(noVerify);
    choices.force = command.parser.isSet(force);
    choices.allowUnlisted = command.parser.isSet(allowUnlisted);
    choices.waitSeconds = *waitSeconds;
    return choices;
}
