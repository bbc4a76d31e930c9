// The addresses a command covers: single addresses and CIDR ranges up to
// /22, the same for scan, backup and update.
#pragma once

#include "linkclient/failure.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The widest range one scan accepts (1024 addresses).
constexpr int WidestScanPrefix = 22;

// The network or broadcast address of a range wider than /31, which is not
// asked: on a subnet of that size it stands for no single device, and a
// request to the broadcast address would reach every Converter there.
struct LeftOutAddress {
    QHostAddress address;
    QString range; // the target as given
    QString role;  // "network" or "broadcast"

    // "Left out 192.168.1.255, the broadcast address of 192.168.1.0/24 (name
    // it on its own to ask it)."
    QString text() const;
    // {"address", "range", "reason"}
    QJsonObject json() const;
};

// Each one's json(), the "leftOut" of a report.
QJsonArray leftOutJson(const QList<LeftOutAddress> &leftOut);

struct TargetAddresses {
    // Every address asked, in order and without repeats.
    QList<QHostAddress> addresses;
    // Those that only ranges gave, not named on their own: nothing answering
    // there means no Converter there, not a failure.
    QSet<quint32> rangeOnly;
    // The left-out addresses that no other target asks.
    QList<LeftOutAddress> leftOut;

    bool onlyInRanges(const QHostAddress &address) const
    {
        return rangeOnly.contains(address.toIPv4Address());
    }
};

// The addresses of the targets; bad usage when a target is malformed.
Result<TargetAddresses> targetAddresses(const QStringList &targets);
