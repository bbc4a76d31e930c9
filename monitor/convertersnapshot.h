// What the monitor knows of one Converter at one moment, as the endpoints
// show it: a copy, so that no scrape waits on a read.
#pragma once

#include "monitor/converteridentity.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct ConverterSnapshot {
    QHostAddress address;
    // Answered within the last three periods: only then are its values and
    // identity shown.
    bool up = false;
    std::optional<ConverterIdentity> identity;
    // Per descriptor, the value of the last good read.
    QList<double> values;
    double lastReadSeconds = -1;     // the last read's duration, none before one
    double lastSuccessUnixTime = -1; // none before the first good read
    QString lastFailure;             // empty when the last read succeeded
    quint64 reads = 0;
    QMap<QString, quint64> failures; // by reason
    QMap<QString, quint64> identityFailures;
    quint64 orderChanges = 0;
    // The fields in which its configuration differs from the expected one;
    // nothing without an expected configuration or before an identity.
    std::optional<QStringList> drift;
};
