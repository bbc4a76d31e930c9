#include "program.h"

#include "commands/commands.h"
#include "exitcode.h"

#include "link/peercontract.h"

#include <algorithm>

namespace {

// Drawing needs fonts, so a QGuiApplication; every other command stays on
// Qt Core and runs where no display or font exists.
enum class Gui {
    Never,
    Always,
    WithPlotOption, // only when one of its --plot options is given
};

struct Command {
    const char *name;
    // The synopsis, written here alone: the program's help, the command's
    // usage line and (checked by a test) the command line page take it.
    const char *arguments;
    const char *summary;
    Gui gui;
    int (*run)(const QStringList &, Console &);
};

// The one list of commands: the dispatch, the help and the choice of
// application all read it.
const Command Commands[] = {
    {"scan", "TARGET...", "list the Converters that answer", Gui::Never, runScan},
    {"get", "ADDRESS [-o FILE|-]", "save a Converter's configuration as JSON", Gui::Never, runGet},
    {"backup", "TARGET... -o DIR|--history DIR", "back up many Converters into a folder",
     Gui::Never, runBackup},
    {"diff", "A B", "compare two configurations, field by field", Gui::Never, runDiff},
    {"set", "ADDRESS FILE|-", "check, write and verify a configuration", Gui::Never, runSet},
    {"deploy", "TEMPLATE TABLE", "write one configuration to many Converters", Gui::Never,
     runDeploy},
    {"update", "TARGET... FILE", "send new Converter software", Gui::Never, runUpdate},
    {"registers", "ADDRESS DESCRIPTORS", "read or log the Converter's registers",
     Gui::WithPlotOption, runRegisters},
    {"plot", "LOG -o PICTURE", "draw a register log as trends (PNG or SVG)", Gui::Always, runPlot},
#ifdef QUORVEL_WITH_MONITOR
    {"monitor", "TARGET... --descriptors FILE", "serve the Converters' values to Prometheus",
     Gui::Never, runMonitor},
#endif
};

const Command *commandNamed(const QString &name)
{
    for (const Command &command : Commands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

constexpr int NameWidth = 9;
constexpr int ArgumentsWidth = 20;
constexpr int SummaryColumn = 2 + NameWidth + 1 + ArgumentsWidth + 1;

// "  name arguments summary", the summaries in one column; arguments too long
// for theirs put the summary on a line of its own below, in that column.
QString commandLine(const Command &command)
{
    const QString usage = QStringLiteral("  %1 %2")
                              .arg(QLatin1String(command.name), -NameWidth)
                              .arg(QLatin1String(command.arguments), -ArgumentsWidth);
    const QString gap = usage.size() < SummaryColumn
                            ? QStringLiteral(" ")
                            : QLatin1Char('\n') + QString(SummaryColumn, QLatin1Char(' '));
    return usage + gap + QLatin1String(command.summary) + QLatin1Char('\n');
}

QString programHelp()
{
    QString text =
        QStringLiteral(
            "Usage: quorvelctl COMMAND [options]\n"
            "Backs up, clones, verifies, updates and logs Converters over the command link\n"
            "(replies arrive on local UDP port %1) and Modbus TCP.\n\nCommands:\n")
            .arg(Peer::AssistantCommandPort);
    for (const Command &command : Commands)
        text += commandLine(command);
    text +=
        QStringLiteral("\nEvery command has --help (or: quorvelctl help COMMAND), --timeout MS\n"
                       "(default 1000) and --json. --version (-V) prints the version.\n\n");
    return text + exitCodesHelp();
}

// One line and a hint, as for every other usage error.
int unknownCommand(const QString &name, Console &console)
{
    console.err << (name.isEmpty()
                        ? QStringLiteral("quorvelctl: no command given\n")
                        : QStringLiteral("quorvelctl: unknown command \"%1\"\n").arg(name))
                << QStringLiteral("Try 'quorvelctl --help'.\n");
    return ExitBadInput;
}
} // namespace

QString commandUsage(const char *name)
{
    const Command *command = commandNamed(QLatin1String(name));
    if (!command) // a command file naming itself wrong: no build should pass its tests
        qFatal("quorvelctl: no command \"%s\" in the table", name);
    return QStringLiteral("%1 [options] %2")
        .arg(QLatin1String(command->name), QLatin1String(command->arguments));
}

QStringList commandSynopses()
{
    QStringList synopses;
    for (const Command &command : Commands)
        synopses << QStringLiteral("%1 %2").arg(QLatin1String(command.name),
                                                QLatin1String(command.arguments));
    return synopses;
}

int runProgram(const QStringList &arguments, Console &console)
{
    const QString first = arguments.value(0);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")
        || (first == QLatin1String("help") && arguments.size() == 1)) {
        console.out << programHelp();
        return ExitDone;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-V")) {
        console.out << QStringLiteral("quorvelctl %1\n").arg(QStringLiteral(QUORVEL_VERSION));
        return ExitDone;
    }
    // "help COMMAND" is "COMMAND --help", as git has it.
    const bool help = first == QLatin1String("help");
    const Command *command = commandNamed(help ? arguments.value(1) : first);
    if (!command)
        return unknownCommand(help ? arguments.value(1) : first, console);
    return command->run(help ? QStringList{QStringLiteral("--help")} : arguments.mid(1), console);
}

bool commandDrawsPictures(const QStringList &arguments)
{
    const Command *command = commandNamed(arguments.value(0));
    if (!command || command->gui == Gui::Never)
        return false;
    const auto plotOption = [](const QString &argument) {
        return argument.startsWith(QLatin1String("--plot"));
    };
    return command->gui == Gui::Always
           || std::any_of(arguments.begin(), arguments.end(), plotOption);
}
