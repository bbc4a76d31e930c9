// The addresses a scan covers: single addresses and CIDR ranges up to /22.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The widest range one scan accepts (1024 addresses).
constexpr int WidestScanPrefix = 22;

// Every host address of the targets, in order and without repeats. In a
// range wider than /31 the network and broadcast addresses are left out.
// Nothing, with the reason in *error, when a target is malformed.
std::optional<QList<QHostAddress>> scanAddresses(const QStringList &targets, QString *error);
