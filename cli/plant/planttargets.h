// The Converters a run on many works on: addresses and CIDR ranges (as scan
// takes them) on the command line and in a targets file, and how many are
// worked on at once.
#pragma once

#include "commandparser.h"
#include "plant/scantargets.h"

#include <QHostAddress>
#include <QList>

// The most Converters one run takes: a /22, as scan allows.
constexpr int MostTargets = 1024;
constexpr int DefaultParallel = 8;
constexpr int MostParallel = 64;

// The targets of a targets file: one address or range a line; blank lines
// and everything from a # on are left out. Bad usage, "line N: reason",
// when a line holds no target.
Result<QStringList> targetFileEntries(const QString &text);

// --targets FILE and --parallel N, declared once for every command that
// takes many Converters.
struct TargetOptions {
    const QCommandLineOption targetsFile{
        QStringLiteral("targets"),
        QStringLiteral("Also the targets in FILE: one address or range a line, # comments."),
        QStringLiteral("FILE")};
    const QCommandLineOption parallel{
        QStringLiteral("parallel"),
        QStringLiteral("Work on at most N Converters at once (default %1, at most %2).")
            .arg(DefaultParallel)
            .arg(MostParallel),
        QStringLiteral("N"), QString::number(DefaultParallel)};

    void describe(CommandParser &command) const;

    // Whether the command was given more than one Converter's worth of
    // targets: several, a range or a targets file.
    bool manyGiven(const CommandParser &command, const QStringList &targets) const;

    // The addresses of `targets` and the targets file, in order, without
    // repeats; bad usage when a target is malformed, the file unreadable or
    // the count above MostTargets.
    Result<TargetAddresses> read(const CommandParser &command, const QStringList &targets) const;
    // --parallel.
    Result<int> readParallel(const CommandParser &command) const;
};
