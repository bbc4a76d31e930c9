// A configuration file read to be compared: the output of get, backup or
// deploy, a backup's own member included, fields a document lacks allowed.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The document of `fileName` ("-" standard input), read no further than a
// configuration's cap; nothing when it cannot be read, is no JSON object,
// or holds a member that is not a field or a value a field cannot take,
// with every reason in *errors, each naming the file.
std::optional<QJsonObject> readConfigurationFile(const QString &fileName, QStringList *errors);
