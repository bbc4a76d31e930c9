#include "plant/planttargets.h"

#include "boundedinput.h"
#include "standardstream.h"

std::optional<QStringList> targetFileEntries(const QString &text, QString *error)
{
    QStringList entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString entry = lines.at(i).section(QLatin1Char('#'), 0, 0).trimmed();
        if (entry.isEmpty())
            continue;
        if (!targetAddresses({entry}, error)) {
            *error = QStringLiteral("line %1: %2").arg(i + 1).arg(*error);
            return std::nullopt;
        }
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
    return command.parser.isSet(targetsFile) || targets.size() > 1
           || (targets.size() == 1 && targets.constFirst().contains(QLatin1Char('/')));
}

std::optional<TargetAddresses> TargetOptions::read(const CommandParser &command,
                                                   const QStringList &targets,
                                                   Console &console) const
{
    const auto refuse = [&](const QString &why) {
        usageError(console, command.commandName(), why);
        return std::optional<TargetAddresses>();
    };
    QStringList all = targets;
    QString error;
    if (command.parser.isSet(targetsFile)) {
        const QString fileName = command.parser.value(targetsFile);
        const std::optional<QByteArray> text =
            readBoundedInput(fileName, InputCap::TableMegabytes, &error);
        if (!text)
            return refuse(error);
        const std::optional<QStringList> entries =
            targetFileEntries(QString::fromUtf8(*text), &error);
        if (!entries)
            return refuse(QStringLiteral("%1: %2").arg(inputName(fileName), error));
        all << *entries;
    }
    const std::optional<TargetAddresses> addresses = targetAddresses(all, &error);
    if (!addresses)
        return refuse(error);
    if (addresses->addresses.isEmpty())
        return refuse(QStringLiteral("no target given"));
    if (addresses->addresses.size() > MostTargets)
        return refuse(QStringLiteral("%1 Converters given; one run takes at most %2")
                          .arg(addresses->addresses.size())
                          .arg(MostTargets));
    return addresses;
}

std::optional<int> TargetOptions::readParallel(const CommandParser &command, Console &console) const
{
    const std::optional<double> count = command.number(parallel, 1, console, MostParallel);
    if (!count)
        return std::nullopt;
    if (*count == int(*count))
        return int(*count);
    usageError(console, command.commandName(),
               QStringLiteral("--parallel needs a whole number, not \"%1\"")
                   .arg(command.parser.value(parallel)));
    return std::nullopt;
}
