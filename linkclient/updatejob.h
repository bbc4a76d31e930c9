// One update as the command was asked for it, and how it ended: what the
// transfer steps take and what the one- and the many-Converter form report.
#pragma once

#include "link/convertersettings.h"

#include <QHostAddress>
#include <QString>

#include <optional>

struct UpdateJob {
    QHostAddress converter;
    QString fileName;
    qint64 size = 0;
    bool factoryResetTool = false;
    int timeoutMs = 1000;
    int retries = 2;
    std::optional<double> waitSeconds;
    // Read the versions before the transfer even when neither the
    // factory-reset tool nor --wait needs them, for a report that shows them.
    bool versionsFirst = false;
};

struct StepFailure {
    int exitCode;
    QString message;
    // Whether starting again from FileTransferStart is safe and may help:
    // never once Finish has gone out, never for a file that changed.
    bool retryable = false;
};

struct UpdateResult {
    std::optional<StepFailure> failure;
    std::optional<StoredSettingsReply> before;
    // The restarted Converter's, with --wait.
    std::optional<StoredSettingsReply> after;
    // The bytes the Converter acknowledged in the last attempt: the file's
    // size once every chunk went through, 0 when it received nothing.
    qint64 bytesAcknowledged = 0;

    // The failure's, else 6 when --wait saw no answer after the commit.
    int exitCode(const UpdateJob &job) const;
};

// "software 2.3, factory-reset tool 1.0"
QString versionsText(const StoredSettingsReply &reply);
