// The state file's format: the configuration as a JSON object with one member
// per field, readable and editable by hand.
#pragma once

#include "link/convertersettings.h"

#include <QByteArray>
#include <QString>

#include <optional>

QByteArray settingsToJson(const ConverterSettings &settings);

// Members that are missing keep the value of `defaults`; a member of the wrong
// type, or a document that is no JSON object, is an error.
std::optional<ConverterSettings> settingsFromJson(const QByteArray &json,
                                                  const ConverterSettings &defaults,
                                                  QString *error);
