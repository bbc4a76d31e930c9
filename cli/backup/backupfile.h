// One Converter's backup: the file it is kept in, named so that a person
// finds a Converter's file by its address and station name, and the document
// it holds, which set restores as it is.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>

#include <optional>

// Whether a station name, which comes from the Converter, may stand in a
// file name: only the characters a station name may hold (a-z, 0-9, '-' and
// '.'), and neither "." nor "..".
bool isSafeStationName(const QString &stationName);

// "ADDRESS.json", or "ADDRESS_STATION.json" when the station name is set and
// safe and the name stays within what a file system takes. Never a path.
QString backupFileName(const QHostAddress &converter, const QString &stationName);

// The Converter a file of that name is the backup of; nothing for a name
// backupFileName does not make.
std::optional<QHostAddress> backupFileAddress(const QString &fileName);

// What get writes of `storedSettings`, with the backup's facts in its
// BackupMemberKey member: the address, the time (UTC), the quorvelctl version
// and the Converter's versions.
QJsonObject backupDocument(const QHostAddress &converter, const QByteArray &storedSettings,
                           const QDateTime &taken);
