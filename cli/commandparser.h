// The options every command shares (--help, --timeout, --json) and the usage
// text of each command, on top of QCommandLineParser.
#pragma once

#include "linkclient/failure.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <limits>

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

    // Parses the arguments after the command name. A failure when the
    // command should not go on: bad usage, or ExitDone with the help text
    // after --help.
    Result<void> parse(const QStringList &arguments, int positionalMin, int positionalMax);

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
    // address; bad usage when it is none.
    Result<QHostAddress> addressArgument(int index) const;
    Result<QHostAddress> addressOption(const QCommandLineOption &option) const;

    // A finite number from `minimum` to `maximum` from an option, or bad
    // usage that gives the range.
    Result<double> number(const QCommandLineOption &option, double minimum,
                          double maximum = std::numeric_limits<double>::max()) const;

    // An option's whole number from `lowest` to `highest` (its default when
    // not given), or bad usage: no whole number, or one too small or too
    // large, with the accepted range.
    Result<int> wholeNumber(const QCommandLineOption &option, int lowest, int highest) const;

    // Says `failure` for this command; its exit code.
    int fail(const Failure &failure, Console &console) const;

private:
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

// How a command ends on a failure: "quorvelctl COMMAND: MESSAGE" on err,
// after bad usage with a pointer to --help; after --help (ExitDone) the
// text on out. Its exit code.
int sayFailure(Console &console, const QString &command, const Failure &failure);
