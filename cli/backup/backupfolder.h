// The configurations of a folder of backups, as backup writes them: one
// file per Converter, named after its address. A history repository's work
// tree is such a folder; its hidden entries (.git) are left out.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Each Converter's document, by the address its file names; nothing, with
// every fault in *errors naming its file, when a .json file is named after
// no Converter, is no configuration, or is a second one of its Converter,
// or when the folder holds no backup at all. Other files are left out.
std::optional<QHash<QHostAddress, QJsonObject>> readBackupFolder(const QString &folder,
                                                                 QStringList *errors);
