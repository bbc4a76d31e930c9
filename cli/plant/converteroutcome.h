// How one Converter of a run on many came out: what the summary table and the
// JSON report show of it.
#pragma once

#include "link/convertersettings.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QString>

#include <optional>

// The two versions a Converter reports; the factory-reset tool's only from
// the software versions that carry it.
struct ConverterVersions {
    Peer::Version software = {-1, -1};
    std::optional<Peer::Version> factoryResetTool;

    static ConverterVersions of(const StoredSettingsReply &reply);
    // "2.3/1.0", or "2.2/-" without a factory-reset tool version.
    QString text() const;
    // {"software": "2.3", "factoryResetTool": "1.0" or null}
    QJsonObject json() const;
};

struct ConverterOutcome {
    QHostAddress address;
    int exitCode = 0;
    // A word or two: "backed up", "updated", "no answer", "refused", ...
    QString outcome;
    // Why, for anything but success; what a person needs to act on it.
    QString message;
    std::optional<ConverterVersions> before;
    std::optional<ConverterVersions> after;
    qint64 elapsedMs = 0;
    // What the command adds of its own (a backup's file, a deploy's changes).
    QJsonObject details;
    // Nothing answered at an address that only a range gave: no Converter
    // is there, which is no failure and no row of the report.
    bool absent = false;

    // An outcome that is no success: its code, its word and why.
    static ConverterOutcome ended(int exitCode, const QString &outcome, const QString &message);
    // "absent", exit code 0.
    static ConverterOutcome nobodyThere();

    QJsonObject json() const;
};
