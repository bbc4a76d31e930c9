/*
 * Gathers target texts from the command line and an optional file into one list, then resolves
 * that list in a single pass. File lines are parsed once beforehand so that an error can carry its
 * line number. The limits on the number of targets apply to the merged result, after repeats are
 * gone.
 */
#include "plant/planttargets.h"

#include "boundedinput.h"
#include "standardstream.h"

// The parsed addresses are dropped and the text is returned, because read() must parse the file's
// entries together with the command line's to find repeats and addresses named across both.
Result<QStringList> targetFileEntries(const QString &text)
{
    QStringList entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString entry = lines.at(i).section(QLatin1Char('#'), 0, 0).trimmed();
        if (entry.isEmpty())
            continue;
        const Result<TargetAddresses> addresses = targetAddresses({entry});
        if (!addresses)
            return usageFailure(
                QStringLiteral("line %1: %2").arg(i + 1).arg(addresses.failure().message));
        entries << entry;
    }
    return entries;
}

void TargetOptions::describe(CommandParser &command) const
{
    command.parser.addOptions({targetsFile, parallel});
}

bool TargetOptions::manyGiven(const CommandParser &command, const QStringList &targets) const
{
    // A slash alone decides, without parsing: even a single /32 counts as many.
    return command.parser.isSet(targetsFile) || targets.size() > 1
           || (targets.size() == 1 && targets.constFirst().contains(QLatin1Char('/')));
}

Result<TargetAddresses> TargetOptions::read(const CommandParser &command,
                                            const QStringList &targets) const
{
    QStringList all = targets;
    if (command.parser.isSet(targetsFile)) {
        const QString fileName = command.parser.value(targetsFile);
        const Result<QByteArray> text = readBoundedInput(fileName, InputCap::TableMegabytes);
        if (!text)
            return usageFailure(text.failure().message);
        const Result<QStringList> entries = targetFileEntries(QString::fromUtf8(*text));
        if (!entries)
            return usageFailure(
                QStringLiteral("%1: %2").arg(inputName(fileName), entries.failure().message));
        all << *entries;
    }
    Result<TargetAddresses> addresses = targetAddresses(all);
    if (!addresses)
        return addresses;
    // Reached, for instance, when the targets file holds only blank lines and comments, which is
    // no error while reading it.
    if (addresses->addresses.isEmpty())
        return usageFailure(QStringLiteral("no target given"));
    // Counts distinct addresses to be asked, not entries: a /22 brings 1022, since its network and
    // broadcast addresses are left out, and giving it twice adds nothing.
    if (addresses->addresses.size() > MostTargets)
        return usageFailure(QStringLiteral("%1 Converters given; one run takes at most %2")
                                .arg(addresses->addresses.size())
                                .arg(MostTargets));
    return addresses;
}

Result<int> TargetOptions::readParallel(const CommandParser &command) const
{
    const Result<double> count = command.number(parallel, 1, MostParallel);
    if (!count)
        return count.failure();
    // The cast cuts off the fraction, so 2.5 becomes 2, differs and is refused, while 8 passes.
    if (*count == int(*count))
        return int(*count);
    return usageFailure(QStringLiteral("--parallel needs a whole number, not \"%1\"")
                            .arg(command.parser.value(parallel)));
}
