/*
 * Parses the arguments of one quorvelctl command and reports mistakes in a common form. A command
 * adds its own options and arguments first, then calls parse(), and only then reads values, since
 * the timeout and retry count are set there. Problems go through usageError(), which prints the
 * message and gives the exit code, so a caller that gets nothing back from a value reader has no
 * message left to print.
 */
#include "commandparser.h"

#include "addressargument.h"
#include "exitcode.h"

namespace {
// Limits --retries; the error text in parse() quotes the same constant.
constexpr int MaxRetries = 10;
} // namespace

#include <cmath>

CommandParser::CommandParser(const QString &usage, const QString &description)
    : usage(usage), helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Show this help and exit.")),
      timeoutOption(QStringLiteral("timeout"),
                    QStringLiteral("Wait at most MS milliseconds for each reply (default 1000)."),
                    QStringLiteral("MS"), QStringLiteral("1000")),
      jsonOption(QStringLiteral("json"), QStringLiteral("Print the result as JSON, for scripts.")),
      retriesOption(QStringLiteral("retries"),
                    QStringLiteral("Ask again up to N times after no answer (default 2)."),
                    QStringLiteral("N"), QStringLiteral("2"))
{
    parser.setApplicationDescription(description);
    // A single dash also introduces a long name: -json is read as --json and not as the short
    // options j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption);
    parser.addOption(timeoutOption);
    parser.addOption(jsonOption);
}

QString CommandParser::helpText() const
{
    // Qt's first line names only the program; ours names the command too.
    QString text = parser.helpText();
    // Cuts up to and including the first line break. Without one, indexOf gives -1 and nothing is
    // removed.
    text.remove(0, text.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral("Usage: quorvelctl %1\n").arg(usage) + text;
}

// The usage text must begin with the command's name: "read ADDRESS" gives "read".
QString CommandParser::commandName() const { return usage.section(QLatin1Char(' '), 0, 0); }

// To be called before parse(), which reads and checks the count only when the option was offered.
void CommandParser::addRetriesOption()
{
    parser.addOption(retriesOption);
    retriesOffered = true;
}

void CommandParser::addAddressArgument()
{
    parser.addPositionalArgument(QStringLiteral("ADDRESS"),
                                 QStringLiteral("The Converter's LAN1 address."));
}

std::optional<QHostAddress> CommandParser::addressArgument(int index, Console &console) const
{
    // value() gives an empty text for an index past the last argument, where at() would be out of
    // range.
    return address(QStringLiteral("ADDRESS"), parser.positionalArguments().value(index), console);
}

std::optional<QHostAddress> CommandParser::addressOption(const QCommandLineOption &option,
                                                         Console &console) const
{
    // The message shows the name listed last, so an option with several names should list its long
    // one at the end.
    return address(QStringLiteral("--") + option.names().constLast(), parser.value(option),
                   console);
}

std::optional<QHostAddress> CommandParser::address(const QString &what, const QString &text,
                                                   Console &console) const
{
    const std::optional<QHostAddress> converter = converterAddress(text);
    if (!converter)
        usageError(console, commandName(), notAnAddressMessage(what, text));
    return converter;
}

// Nothing means that the command may go on. A value is the exit code to end with, the help or the
// error having been printed already.
std::optional<int> CommandParser::parse(const QStringList &arguments, int positionalMin,
                                        int positionalMax, Console &console)
{
    const QString command = commandName();
    if (!parser.parse(QStringList{QStringLiteral("quorvelctl")} + arguments))
        return usageError(console, command, parser.errorText());
    // Comes before the checks on values and counts, so --help works without the arguments the
    // command otherwise needs.
    if (parser.isSet(helpOption)) {
        console.out << helpText();
        return ExitDone;
    }
    bool ok = false;
    // Base 10 refuses forms such as 0x10. A text that is not a number leaves `ok` false, which is
    // reported together with 0 and negative values.
    timeout = parser.value(timeoutOption).toInt(&ok, 10);
    if (!ok || timeout <= 0)
        return usageError(console, command,
                          QStringLiteral(
                              "--timeout needs a number of milliseconds above 0, not \"%1\"")
                              .arg(parser.value(timeoutOption)));
    if (retriesOffered) {
        retryCount = parser.value(retriesOption).toInt(&ok, 10);
        if (!ok || retryCount < 0 || retryCount > MaxRetries)
            return usageError(console, command,
                              QStringLiteral("--retries needs a whole number from 0 to %1, not "
                                             "\"%2\"")
                                  .arg(MaxRetries)
                                  .arg(parser.value(retriesOption)));
    }
    const int count = int(parser.positionalArguments().size());
    if (count < positionalMin)
        return usageError(console, command,
                          QStringLiteral("missing arguments; usage: quorvelctl %1").arg(usage));
    // A negative `positionalMax` sets no upper limit. The index names the first argument too many:
    // with a maximum of 1, "a b" reports "b".
    if (positionalMax >= 0 && count > positionalMax)
        return usageError(console, command,
                          QStringLiteral("unexpected argument \"%1\"")
                              .arg(parser.positionalArguments().at(positionalMax)));
    return std::nullopt;
}

// Both bounds are inclusive. On failure the error is printed here and nothing is returned.
std::optional<double> CommandParser::number(const QCommandLineOption &option, double minimum,
                                            Console &console, double maximum) const
{
    bool ok = false;
    const QString text = parser.value(option);
    const double value = text.toDouble(&ok);
    // "inf" and "nan" read as numbers, but no wait or interval can be one.
    if (ok && std::isfinite(value) && value >= minimum && value <= maximum)
        return value;
    // A maximum equal to the largest double counts as no maximum, so the message then names only
    // the lower bound.
    const QString range = maximum < std::numeric_limits<double>::max()
                              ? QStringLiteral("from %1 to %2").arg(minimum).arg(maximum)
                              : QStringLiteral("of at least %1").arg(minimum);
    usageError(console, commandName(),
               QStringLiteral("--%1 needs a number %2, not \"%3\"")
                   .arg(option.names().constLast(), range, text));
    return std::nullopt;
}

// Retry 1 of 2 ends in "; retry 1 of 2", followed by a space and `from` when that is not empty.
void sayRetry(Console &console, const QString &command, const QString &reason, int retry,
              int retries, const QString &from)
{
    console.err << QStringLiteral("quorvelctl %1: %2; retry %3 of %4%5\n")
                       .arg(command, reason)
                       .arg(retry)
                       .arg(retries)
                       .arg(from.isEmpty() ? QString() : QLatin1Char(' ') + from);
    // Shown at once, because the next attempt may block for a whole timeout.
    console.err.flush();
}

// Returns the exit code so that a caller can print and leave in one return statement. The
// command's name fills both places marked %1.
int usageError(Console &console, const QString &command, const QString &message)
{
    console.err
        << QStringLiteral("quorvelctl %1: %2\nTry 'quorvelctl %1 --help'.\n").arg(command, message);
    return ExitBadInput;
}
