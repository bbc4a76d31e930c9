/*
 * Takes one Converter from its stored settings to a finished outcome. The settings are read first
 * because the plan is made from them. The plan then decides whether the work ends early, as
 * invalid, not storable, unchanged or a dry run, or goes on to write and read back. The steps
 * share one outcome that gains details along the way, and they end through one helper, so an early
 * end still returns what was learned until then.
 */
#include "deploy/deployoperation.h"

#include "exitcode.h"
#include "interruption.h"
#include "plant/progressstepreport.h"
#include "settings/assumedlayout.h"

#include "link/settingsdocument.h"
#include "link/softwareversion.h"
#include "linkclient/settingsexchange.h"
#include "linkclient/settingswrite.h"

#include <QJsonArray>

namespace {

QString faultsText(const QList<FieldFault> &faults)
{
    QStringList texts;
    for (const FieldFault &fault : faults)
        texts << faultText(fault);
    return texts.join(QStringLiteral("; "));
}

// The row's fields that the plan leaves out: its Converter cannot store them.
QStringList droppedFields(const SettingsPlan &plan, const QStringList &rowFields)
{
    // The plan may also ignore fields that only the template gives. Those are left out here, so
    // they never stop a deploy; they stay visible under "ignored".
    QStringList dropped;
    for (const QString &field : plan.ignored)
        if (rowFields.contains(field))
            dropped << field;
    return dropped;
}

QString changesText(const QList<FieldChange> &changes)
{
    QStringList texts;
    for (const FieldChange &change : changes)
        texts << change.text();
    return texts.join(QStringLiteral(", "));
}

// Good for one run: the outcome gathers details and is never reset, so a second Converter would
// inherit the first one's.
class Deploy
{
public:
    Deploy(SharedCommandPort &port, ConverterChannel &channel, PlantProgress &progress,
           const DeployJob &job)
        : port(port), channel(channel), progress(progress), job(job),
          steps(progress, channel.converter())
    {
        // Each key is set up front, so a run that ends early, such as one without an answer, still
        // reports empty lists instead of missing keys.
        for (const char *key :
             {"changes", "errors", "warnings", "ignored", "dropped", "differences"})
            outcome.details.insert(QLatin1String(key), QJsonArray());
        outcome.details.insert(QStringLiteral("written"), false);
        outcome.details.insert(QStringLiteral("verified"), false);
    }

    ConverterOutcome run(const DeployTarget &target)
    {
        const std::optional<QByteArray> stored =
            readStoredSettings(channel, converter(), job.timeoutMs, job.retries, steps);
        // Asked before the missing answer, so that a stop during the read is told as interrupted
        // whether or not settings came back.
        if (interrupted())
            return ended(ExitInterrupted, QStringLiteral("interrupted"),
                         QStringLiteral("nothing was written"));
        if (!stored)
            return ended(ExitNoAnswer, QStringLiteral("no answer"),
                         noAnswerAt(converter(), job.timeoutMs));
        // Recorded before planning, so that an invalid document still reports the versions found.
        outcome.before = ConverterVersions::of(decodeStoredSettings(*stored));
        QList<FieldFault> faults;
        // Planned against the bytes just read, so the changes are relative to what this Converter
        // holds now. Without a plan, faults says why and nothing is sent.
        const std::optional<SettingsPlan> plan =
            planSettings(target.document, {*stored, job.choices.allowUnlisted}, &faults);
        if (!plan) {
            outcome.details.insert(QStringLiteral("errors"), faultsJson(faults, "rule"));
            return ended(ExitBadInput, QStringLiteral("invalid"),
                         faultsText(faults) + QStringLiteral("; nothing was sent"));
        }
        return carryOut(*plan, *stored, droppedFields(*plan, target.rowFields));
    }

private:
    const QHostAddress &converter() const { return channel.converter(); }

    // Sets only the code, word and message. Details, before and after stay as the steps left them,
    // and the caller gets a copy.
    ConverterOutcome ended(int exitCode, const QString &word, const QString &message = {})
    {
        outcome.exitCode = exitCode;
        outcome.outcome = word;
        outcome.message = message;
        return outcome;
    }

    // Passes on a step that did not finish, with the word the exit code table has for a
    // configuration: ExitNoAnswer becomes "no answer". An interrupted step tells the state it left
    // the Converter in instead of its message.
    ConverterOutcome failed(const StepOutcome &step)
    {
        return ended(step.exitCode, outcomeWord(step.exitCode, Work::Configuration),
                     step.exitCode == ExitInterrupted ? step.interruptedState : step.message);
    }

    // Before anything is sent, a dry run too: the row asks for what its
    // Converter cannot hold.
    ConverterOutcome cannotStore(const SettingsPlan &plan, const QStringList &dropped)
    {
        QList<FieldFault> faults;
        const QString rule = QStringLiteral("software %1 cannot store this field")
                                 .arg(Peer::versionText(plan.software));
        for (const QString &field : dropped)
            faults.append({field, rule});
        outcome.details.insert(QStringLiteral("errors"), faultsJson(faults, "rule"));
        return ended(ExitBadInput, QStringLiteral("cannot store"),
                     QStringLiteral("software %1 cannot store %2, which the row sets; nothing "
                                    "was written (--allow-dropped-fields writes the rest)")
                         .arg(Peer::versionText(plan.software),
                              dropped.join(QStringLiteral(", "))));
    }

    // The details are filled in before any decision, so a refusal, a dry run and an unchanged
    // Converter all report the same lists. The order of the checks matters: dropped fields come
    // before the dry run, which comes before force.
    ConverterOutcome carryOut(const SettingsPlan &plan, const QByteArray &stored,
                              const QStringList &dropped)
    {
        outcome.details.insert(QStringLiteral("changes"), changesJson(plan.changes));
        QList<FieldFault> warnings = plan.warnings;
        if (const auto layout = assumedLayoutWarning(plan.software)) {
            progress.event(converter(), QStringLiteral("warning: ") + layout->rule);
            warnings.prepend(*layout);
        }
        outcome.details.insert(QStringLiteral("warnings"), faultsJson(warnings, "warning"));
        outcome.details.insert(QStringLiteral("ignored"), QJsonArray::fromStringList(plan.ignored));
        outcome.details.insert(QStringLiteral("dropped"), QJsonArray::fromStringList(dropped));
        // Neither force nor a dry run gets past this; only allowDroppedFields does. With it, the
        // fields stay listed under "dropped" and the rest goes on.
        if (!dropped.isEmpty() && !job.allowDroppedFields)
            return cannotStore(plan, dropped);
        const QString unchanged = QStringLiteral("unchanged");
        // Ends here even with force set, so a dry run never reaches the write.
        if (job.choices.dryRun)
            return ended(ExitDone,
                         plan.changes.isEmpty() ? unchanged : QStringLiteral("would change"));
        // A write restarts the Converter and so interrupts its field bus.
        if (plan.changes.isEmpty() && !job.choices.force)
            return ended(ExitDone, unchanged);
        // The last look before the write starts; from here on a stop is reported by the step it
        // hits.
        if (interrupted())
            return ended(ExitInterrupted, QStringLiteral("interrupted"),
                         QStringLiteral("nothing was written"));
        return write(plan, addressAfterWrite(converter(), stored, plan.lan1Ip));
    }

    // Writes the plan, then reads back at readBackAt, which differs from the present address when
    // the write moves the Converter.
    ConverterOutcome write(const SettingsPlan &plan, const QHostAddress &readBackAt)
    {
        // Taken before the write: a Converter written is one read back.
        std::unique_ptr<ConverterChannel> moved;
        if (job.choices.verify && !readBackAt.isEqual(converter())
            && !(moved = port.open(readBackAt)))
            return ended(ExitBadInput, QStringLiteral("not written"),
                         QStringLiteral("cannot read back at %1: another operation holds that "
                                        "address; nothing was written")
                             .arg(readBackAt.toString()));
        progress.event(converter(),
                       QStringLiteral("writing %1 change(s)").arg(plan.changes.size()));
        const StepOutcome written =
            writeSettings({channel, converter(), job.timeoutMs, job.retries}, plan.newSettings,
                          steps);
        // True only for ExitDone. A write that ended as "may be stored" therefore shows false
        // here, and the outcome's word carries the doubt.
        outcome.details.insert(QStringLiteral("written"), written.exitCode == ExitDone);
        if (written.exitCode != ExitDone)
            return failed(written);
        progress.event(converter(),
                       QStringLiteral("written and committed; the Converter restarts"));
        if (!job.choices.verify)
            return ended(ExitDone, QStringLiteral("written"));
        return verify(moved ? *moved : channel, readBackAt, plan.written);
    }

    // Compares what the Converter holds after its restart with the fields in written, waiting for
    // it as long as waitSeconds allows.
    ConverterOutcome verify(CommandLink &link, const QHostAddress &at, const QJsonObject &written)
    {
        const ReadBack read =
            readBack(link, at, job.choices.waitSeconds, job.timeoutMs, written, steps);
        // Kept whenever settings came back, even if they differ, so the outcome shows the versions
        // after the write in that case too.
        if (read.stored)
            outcome.after = ConverterVersions::of(decodeStoredSettings(*read.stored));
        outcome.details.insert(QStringLiteral("differences"), changesJson(read.differences));
        outcome.details.insert(QStringLiteral("verified"), read.outcome.exitCode == ExitDone);
        // Told apart from other failures because here the message can name the fields that differ.
        if (read.outcome.exitCode == ExitReadBackDiffers)
            return ended(ExitReadBackDiffers, outcomeWord(ExitReadBackDiffers, Work::Configuration),
                         read.outcome.message + QStringLiteral(": ")
                             + changesText(read.differences));
        if (read.outcome.exitCode != ExitDone)
            return failed(read.outcome);
        return ended(ExitDone, outcomeWord(ExitDone, Work::Configuration));
    }

    // References to the caller's objects, which must outlive this one; deployTo uses it within a
    // single call.
    SharedCommandPort &port;
    ConverterChannel &channel;
    PlantProgress &progress;
    const DeployJob &job;
    ProgressStepReport steps;
    ConverterOutcome outcome;
};

} // namespace

ConverterOutcome deployTo(SharedCommandPort &port, ConverterChannel &channel,
                          PlantProgress &progress, const DeployTarget &target, const DeployJob &job)
{
    return Deploy(port, channel, progress, job).run(target);
}
