// The write of a planned configuration and its read-back, as steps that
// return what came of them: set prints it for one Converter, deploy reports
// it for each of many.
#pragma once

#include "link/settingsdocument.h"
#include "linkclient/commandlink.h"
#include "linkclient/stepreport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Longer than any Converter takes to restart; a larger wait is a typing slip.
constexpr double LongestWaitSeconds = 3600;

// How a step ended: ExitDone, or the exit code and why in words.
struct StepOutcome {
    int exitCode = 0;
    // Why the step failed; empty on success and for some interruptions.
    QString message;
    // After Ctrl-C (ExitInterrupted): the state the Converter was left in.
    QString interruptedState;
};

struct WriteLink {
    CommandLink &link;
    QHostAddress converter;
    int timeoutMs = 1000;
    int retries = 2;
};

// NewSettings, asked again while it gets no acknowledgement (the Converter
// keeps only the latest copy, so a second one changes nothing), then Finish
// once. ExitDone once the Converter confirmed the commit. Finish is never
// sent twice, nor after Ctrl-C.
StepOutcome writeSettings(const WriteLink &write, const QByteArray &newSettings, StepReport &steps);

struct ReadBack {
    StepOutcome outcome;
    // The restarted Converter's StoredSettings, when it answered.
    std::optional<QByteArray> stored;
    // Each field as written -> as read back.
    QList<FieldChange> differences;
};

// Waits up to `waitSeconds` for the restarted Converter at `at` and compares
// what it holds with `written`.
ReadBack readBack(CommandLink &link, const QHostAddress &at, double waitSeconds, int timeoutMs,
                  const QJsonObject &written, StepReport &steps);

// Where the Converter answers once `lan1Ip` is written: at the new LAN1
// address when the write changes it, else where it answered before.
QHostAddress addressAfterWrite(const QHostAddress &converter, const QByteArray &storedSettings,
                               const QString &lan1Ip);
