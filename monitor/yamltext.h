// A JSON value as a YAML document in block style, written by libyaml, for
// files that people read and Prometheus loads (the alert rules).
#pragma once

#include <QByteArray>
#include <QJsonValue>

// Objects as mappings in their keys' order, arrays as sequences, every
// other value as a scalar, quoted where YAML would read it as another type.
QByteArray yamlText(const QJsonValue &value);
