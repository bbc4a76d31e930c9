// What `quorvelctl update` is given: its options, the checks made once before
// anything is sent (the service code, the file), and the job they describe.
#pragma once

#include "commandparser.h"
#include "plant/planttargets.h"

#include "linkclient/updatejob.h"

// The options of update besides the shared ones, declared once for the
// parser and for reading the job.
struct UpdateOptions {
    const QCommandLineOption factoryReset{
        QStringLiteral("factory-reset"),
        QStringLiteral("Update the factory-reset tool instead of the software.")};
    const QCommandLineOption serviceCode{QStringLiteral("service-code"),
                                         QStringLiteral("The service access code."),
                                         QStringLiteral("CODE")};
    const QCommandLineOption serviceCodeFile{
        QStringLiteral("service-code-file"),
        QStringLiteral("Read the service access code from the first line of FILE."),
        QStringLiteral("FILE")};
    const QCommandLineOption anyName{QStringLiteral("any-name"),
                                     QStringLiteral("Send a file of another name.")};
    const QCommandLineOption wait{
        QStringLiteral("wait"),
        QStringLiteral("Wait up to S seconds for the restarted Converter and show its versions."),
        QStringLiteral("S")};
    const TargetOptions targets{};
};

void describeUpdate(CommandParser &command, const UpdateOptions &options);

// The job the arguments describe for the file, the last positional argument,
// to a Converter the caller fills in; bad input when they describe none.
Result<UpdateJob> readUpdateJob(const CommandParser &command, const UpdateOptions &options);

// How update ends on such a failure: said on err and, with --json, as data
// on out.
int refuseUpdate(const CommandParser &command, const Failure &failure, Console &console);
