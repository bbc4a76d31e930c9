// The options of a configuration write, declared once for set and deploy.
#pragma once

#include "commandparser.h"

// What the options ask of a write.
struct WriteChoices {
    bool dryRun = false;
    bool verify = true;
    bool force = false;
    bool allowUnlisted = false;
    double waitSeconds = 60;
};

struct WriteOptions {
    const QCommandLineOption dryRun{QStringLiteral("dry-run"),
                                    QStringLiteral("Check and list the changes; write nothing.")};
    const QCommandLineOption noVerify{QStringLiteral("no-verify"),
                                      QStringLiteral("Do not read the configuration back.")};
    const QCommandLineOption force{QStringLiteral("force"),
                                   QStringLiteral("Write and restart even without changes.")};
    const QCommandLineOption allowUnlisted{
        QStringLiteral("allow-unlisted"),
        QStringLiteral("Write values the window cannot choose (mode 9, ...).")};
    const QCommandLineOption wait{
        QStringLiteral("wait"),
        QStringLiteral("Wait up to S seconds for the restarted Converter (default 60)."),
        QStringLiteral("S"), QStringLiteral("60")};

    void describe(CommandParser &command) const;
    // Bad usage when --wait is out of range.
    Result<WriteChoices> read(const CommandParser &command) const;
};
