// What each Converter the monitor watches is expected to hold: the backups
// of a folder (or a history repository's work tree), or the documents a
// deploy of a template and table would write, by the address each Converter
// is reached at.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// With `table` empty, `expected` is a folder of backups; otherwise it is the
// deploy's template. Nothing, with every fault in *errors, when they cannot
// be read as backup and deploy read them.
std::optional<QHash<QHostAddress, QJsonObject>>
readExpectedConfigurations(const QString &expected, const QString &table, QStringList *errors);
