// The options every command shares (--help, --timeout, --json) and the usage
// text of each command, on top of QCommandLineParser.
#pragma once

#include <QCommandLineParser>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <limits>
#include <optional>

struct Console {
    QTextStream &out;
    QTextStream &err;
};

class CommandParser
{
public:
    // `usage` follows "quorvelctl " in the help, e.g. "scan TARGET...".
    CommandParser(const QString &usage, const QString &description);

    QCommandLineParser parser;

    // Parses the arguments after the command name. Nothing when the command
    // should go on; otherwise the exit code (0 after --help, 2 on bad usage,
    // with the reason on err).
    std::optional<int> parse(const QStringList &arguments, int positionalMin, int positionalMax,
                             Console &console);

    int timeoutMs() const { return timeout; }
    // --retries N (default 2, at most 10): how often a command asks again,
    // from its first request, after one that got no answer.
    void addRetriesOption();
    int retries() const { return retryCount; }
    bool json() const { return parser.isSet(jsonOption); }
    QStringList positional() const { return parser.positionalArguments(); }
    QString helpText() const;
    QString commandName() const;

    // The positional ADDRESS that addressArgument() reads.
    void addAddressArgument();

    // Positional argument `index` or an option's value as a Converter
    // address; nothing, after the usage error, when it is none.
    std::optional<QHostAddress> addressArgument(int index, Console &console) const;
    std::optional<QHostAddress> addressOption(const QCommandLineOption &option,
                                              Console &console) const;

    // A finite number from `minimum` to `maximum` from an option, or nothing
    // with the reason written to err.
    std::optional<double> number(const QCommandLineOption &option, double minimum, Console &console,
                                 double maximum = std::numeric_limits<double>::max()) const;

    // An option's whole number from `lowest` to `highest` (its default when
    // not given), or nothing with the reason written to err: no whole
    // number, or one too small or too large, with the accepted range.
    std::optional<int> wholeNumber(const QCommandLineOption &option, int lowest, int highest,
                                   Console &console) const;

private:
    std::optional<QHostAddress> address(const QString &what, const QString &text,
                                        Console &console) const;

    QString usage;
    QCommandLineOption helpOption;
    QCommandLineOption timeoutOption;
    QCommandLineOption jsonOption;
    QCommandLineOption retriesOption;
    bool retriesOffered = false;
    int timeout = 1000;
    int retryCount = 0;
};

// The line that says a command asks again: "quorvelctl COMMAND: REASON;
// retry N of M", then `from` where the retry does not start at the top.
void sayRetry(Console &console, const QString &command, const QString &reason, int retry,
              int retries, const QString &from = QString());

// Bad usage: the message, a pointer to --help, and exit code 2.
int usageError(Console &console, const QString &command, const QString &message);
