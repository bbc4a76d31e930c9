// Reading a configuration document named on the command line or found in a
// folder: bounded as a configuration, and the one JSON object it holds.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The object of `fileName` ("-": standard input); nothing, with every
// fault in *errors naming the file, otherwise.
std::optional<QJsonObject> readConfigurationObject(const QString &fileName, QStringList *errors);
