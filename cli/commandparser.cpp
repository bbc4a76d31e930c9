/*
 * Parses the options and arguments shared by the quorvelctl commands, and prints failures and
 * retries in one form. A command registers its extra options and arguments first, then calls
 * parse, which checks the counts and stores timeout and retries. Errors travel as Failure values
 * up to sayFailure, which picks the stream and returns the exit code. Help takes the same path, as
 * a Failure with ExitDone.
 */
#include "commandparser.h"

#include "addressargument.h"
#include "exitcode.h"

#include <QRegularExpression>

#include <cmath>

namespace {
constexpr int MaxRetries = 10;

Result<QHostAddress> converterAddressNamed(const QString &what, const QString &text)
{
    if (const std::optional<QHostAddress> converter = converterAddress(text))
        return *converter;
    return usageFailure(notAnAddressMessage(what, text));
}
} // namespace

// The retries option is built here but not registered; only addRetriesOption does that, for the
// commands that ask again.
CommandParser::CommandParser(const QString &usage, const QString &description)
    : usage(usage), helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Show this help and exit.")),
      timeoutOption(QStringLiteral("timeout"),
                    QStringLiteral("Wait at most MS milliseconds for each reply (default 1000, "
                                   "at most 2147483647)."),
                    QStringLiteral("MS"), QStringLiteral("1000")),
      jsonOption(QStringLiteral("json"), QStringLiteral("Print the result as JSON, for scripts.")),
      retriesOption(QStringLiteral("retries"),
                    QStringLiteral("Ask again up to N times after no answer (default 2)."),
                    QStringLiteral("N"), QStringLiteral("2"))
{
    parser.setApplicationDescription(description);
    // With this mode "-json" means "--json" and not the four short options j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption);
    parser.addOption(timeoutOption);
    parser.addOption(jsonOption);
}

QString CommandParser::helpText() const
{
    // Qt's first line names only the program; ours names the command too.
    QString text = parser.helpText();
    text.remove(0, text.indexOf(QLatin1Char('\n')) + 1);
    return QStringLiteral("Usage: quorvelctl %1\n").arg(usage) + text;
}

// The first word of the usage text is the command's name, "get" for "get ADDRESS", so the usage
// must start with it.
QString CommandParser::commandName() const { return usage.section(QLatin1Char(' '), 0, 0); }

void CommandParser::addRetriesOption()
{
    parser.addOption(retriesOption);
    // Tells parse to read the option. Asking QCommandLineParser for an option that was not added
    // gives a warning.
    retriesOffered = true;
}

void CommandParser::addAddressArgument()
{
    parser.addPositionalArgument(QStringLiteral("ADDRESS"),
                                 QStringLiteral("The Converter's LAN1 address."));
}

// An index past the given arguments reads as empty text instead of failing an assertion.
Result<QHostAddress> CommandParser::addressArgument(int index) const
{
    return converterAddressNamed(QStringLiteral("ADDRESS"),
                                 parser.positionalArguments().value(index));
}

Result<QHostAddress> CommandParser::addressOption(const QCommandLineOption &option) const
{
    // The last of an option's names is used for the message, which is the long one when names are
    // listed as in {"h", "help"}.
    return converterAddressNamed(QStringLiteral("--") + option.names().constLast(),
                                 parser.value(option));
}

Result<void> CommandParser::parse(const QStringList &arguments, int positionalMin,
                                  int positionalMax)
{
    // QCommandLineParser takes the first entry for the program's name, so one is put in front;
    // without it the first real argument would be lost.
    if (!parser.parse(QStringList{QStringLiteral("quorvelctl")} + arguments))
        return usageFailure(parser.errorText());
    // Help is answered before the values and counts are checked, so "--help" works with the
    // arguments still missing. An option the parser does not know is refused even so.
    if (parser.isSet(helpOption))
        return Failure{ExitDone, helpText()};
    const Result<int> timeoutNumber =
        wholeNumber(timeoutOption, 1, std::numeric_limits<int>::max());
    if (!timeoutNumber)
        return timeoutNumber.failure();
    timeout = *timeoutNumber;
    if (retriesOffered) {
        const Result<int> retriesNumber = wholeNumber(retriesOption, 0, MaxRetries);
        if (!retriesNumber)
            return retriesNumber.failure();
        retryCount = *retriesNumber;
    }
    const int count = int(parser.positionalArguments().size());
    if (count < positionalMin)
        return usageFailure(QStringLiteral("missing arguments; usage: quorvelctl %1").arg(usage));
    // A negative positionalMax means no upper limit. Otherwise the first argument too many is
    // named: with a maximum of 1 and "a b c", that is "b".
    if (positionalMax >= 0 && count > positionalMax)
        return usageFailure(QStringLiteral("unexpected argument \"%1\"")
                                .arg(parser.positionalArguments().at(positionalMax)));
    return {};
}

Result<double> CommandParser::number(const QCommandLineOption &option, double minimum,
                                     double maximum) const
{
    bool ok = false;
    const QString text = parser.value(option);
    const double value = text.toDouble(&ok);
    // "inf" and "nan" read as numbers, but no wait or interval can be one.
    if (ok && std::isfinite(value) && value >= minimum && value <= maximum)
        return value;
    // A maximum equal to the largest double stands for no upper limit and is not shown. Limits of
    // 0.5 and 60 read "from 0.5 to 60"; 0.5 alone reads "of at least 0.5".
    const QString range = maximum < std::numeric_limits<double>::max()
                              ? QStringLiteral("from %1 to %2").arg(minimum).arg(maximum)
                              : QStringLiteral("of at least %1").arg(minimum);
    return usageFailure(QStringLiteral("--%1 needs a number %2, not \"%3\"")
                            .arg(option.names().constLast(), range, text));
}

Result<int> CommandParser::wholeNumber(const QCommandLineOption &option, int lowest,
                                       int highest) const
{
    const QString text = parser.value(option);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok && value >= lowest && value <= highest)
        return value;
    // The typed text is inserted last, so a "%2" in it is not replaced by one of the limits.
    QString message = QStringLiteral("--%1 needs a whole number from %2 to %3, not \"%4\"")
                          .arg(option.names().constLast())
                          .arg(lowest)
                          .arg(highest)
                          .arg(text);
    // A whole number out of range, even one too long for any integer type,
    // is said to be too small or too large, not taken for no number.
    static const QRegularExpression wholeNumberText(QStringLiteral("^[+-]?[0-9]+$"));
    if (wholeNumberText.match(text).hasMatch()) {
        bool fits = false;
        const qlonglong number = text.toLongLong(&fits, 10);
        // Reached only when the range check or the int conversion failed. For a range of 0 to 10,
        // "11" is too large and "-1" too small. A number of 30 digits does not fit qlonglong
        // either, and then its sign alone decides.
        const bool small = fits ? number < lowest : text.startsWith(QLatin1Char('-'));
        message +=
            small ? QStringLiteral(": it is too small") : QStringLiteral(": it is too large");
    }
    return usageFailure(message);
}

int CommandParser::fail(const Failure &failure, Console &console) const
{
    return sayFailure(console, commandName(), failure);
}

void sayRetry(Console &console, const QString &command, const QString &reason, int retry,
              int retries, const QString &from)
{
    console.err << QStringLiteral("quorvelctl %1: %2; retry %3 of %4%5\n")
                       .arg(command, reason)
                       .arg(retry)
                       .arg(retries)
                       .arg(from.isEmpty() ? QString() : QLatin1Char(' ') + from);
    // Flushed at once, so that the person sees the retry while the next wait is still running and
    // not after it.
    console.err.flush();
}

int sayFailure(Console &console, const QString &command, const Failure &failure)
{
    // ExitDone marks text that was asked for, such as help: it goes to standard output without the
    // "quorvelctl" prefix. Everything else goes to the error stream, and the returned code is
    // meant as the program's exit code.
    if (failure.exitCode == ExitDone) {
        console.out << failure.message;
        return ExitDone;
    }
    // Without a command: the program's own failure, "quorvelctl: MESSAGE".
    const QString who = command.isEmpty() ? QString() : QLatin1Char(' ') + command;
    console.err << QStringLiteral("quorvelctl%1: %2\n").arg(who, failure.message);
    if (failure.badUsage)
        console.err << QStringLiteral("Try 'quorvelctl %1 --help'.\n").arg(command);
    return failure.exitCode;
}
