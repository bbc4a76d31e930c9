#include "softwareupdate/plantupdate.h"

#include "exitcode.h"
#include "interruption.h"
#include "plant/plantcommand.h"
#include "plant/plantreport.h"
#include "softwareupdate/plantupdateview.h"
#include "standardstream.h"

#include "linkclient/updatesteps.h"

#include <QJsonDocument>

namespace {

std::optional<ConverterVersions> versionsOf(const std::optional<StoredSettingsReply> &reply)
{
    return reply ? std::optional(ConverterVersions::of(*reply)) : std::nullopt;
}

ConverterOutcome outcomeOf(const UpdateJob &job, const UpdateResult &result)
{
    ConverterOutcome outcome;
    outcome.exitCode = result.exitCode(job);
    outcome.outcome = outcomeWord(outcome.exitCode, Work::Software);
    if (result.failure)
        outcome.message = result.failure->message;
    else if (outcome.exitCode == ExitCommittedUnchecked)
        outcome.message = QStringLiteral("committed the update but did not answer within %1 s "
                                         "afterwards")
                              .arg(*job.waitSeconds);
    outcome.before = versionsOf(result.before);
    outcome.after = versionsOf(result.after);
    outcome.details = {{QStringLiteral("updated"), !result.failure},
                       {QStringLiteral("bytes"), result.bytesAcknowledged}};
    return outcome;
}

// Takes the job by value because each call sets its own converter in it, while the caller's job is
// shared by all targets.
ConverterOutcome updateOne(ConverterChannel &channel, PlantProgress &progress, UpdateJob job)
{
    job.converter = channel.converter();
    PlantUpdateView view(progress, job.converter, job.size);
    return outcomeOf(job, updateConverter(channel, job, view));
}

} // namespace

int updatePlant(const UpdateJob &job, const TargetAddresses &targets, int parallel, bool json,
                Console &console)
{
    const std::optional<QList<ConverterOutcome>> outcomes =
        runPlant(targets, parallel, console,
                 [&job](SharedCommandPort &, ConverterChannel &channel, PlantProgress &shown) {
                     return updateOne(channel, shown, job);
                 });
    return outcomes ? reportPlant(*outcomes, targets.leftOut, json, console) : int(ExitNoAnswer);
}
