#include "settings/writeoptions.h"

#include "linkclient/settingswrite.h"

void WriteOptions::describe(CommandParser &command) const
{
    command.parser.addOptions({dryRun, noVerify, force, allowUnlisted, wait});
}

Result<WriteChoices> WriteOptions::read(const CommandParser &command) const
{
    const Result<double> waitSeconds = command.number(wait, 0, LongestWaitSeconds);
    if (!waitSeconds)
        return waitSeconds.failure();
    WriteChoices choices;
    choices.dryRun = command.parser.isSet(dryRun);
    choices.verify = !command.parser.isSet(noVerify);
    choices.force = command.parser.isSet(force);
    choices.allowUnlisted = command.parser.isSet(allowUnlisted);
    choices.waitSeconds = *waitSeconds;
    return choices;
}
