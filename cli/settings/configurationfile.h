// A configuration file read to be compared: the output of get, backup or
// deploy, a backup's own member included, fields a document lacks allowed.
// A file can be wrong in several members at once and a command reads more
// than one file before it gives up, so the readers add every reason to a
// list the command says whole rather than give one Failure.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The JSON object of `fileName` ("-" standard input), read no further than
// a configuration's cap; nothing, with the reasons in *errors, each naming
// the file, when it cannot be read or is no JSON object.
std::optional<QJsonObject> readConfigurationObject(const QString &fileName, QStringList *errors);

// The document of `fileName` ("-" standard input), read no further than a
// configuration's cap; nothing when it cannot be read, is no JSON object,
// or holds a member that is not a field or a value a field cannot take,
// with every reason in *errors, each naming the file.
std::optional<QJsonObject> readConfigurationFile(const QString &fileName, QStringList *errors);
