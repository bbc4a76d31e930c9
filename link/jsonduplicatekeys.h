// Keys that appear more than once in one object of a JSON text. QJsonDocument
// keeps the last of them without a word, so a configuration file edited by
// hand could say one thing on screen and write another.
#pragma once

#include <QByteArray>
#include <QStringList>

// Each repeated key once, in the order of its second appearance. Meant for
// text that QJsonDocument has already accepted as JSON.
QStringList duplicateJsonKeys(const QByteArray &json);
