// The register descriptor file: a JSON-like text that is not parsed as JSON.
// All whitespace goes first; then each entry runs from "register":{ to the
// first } after it, and its members are cut at commas and colons. Text outside
// the entries is ignored. Every step is a single forward scan, so the cost is
// linear in the size of the text whatever it holds.
#pragma once

#include "modbus/registerdescriptor.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// The text without any whitespace character, Unicode spaces included.
QString removeWhitespace(QString text);

// The whole file: one record per entry, in file order. Each entry's object
// runs from its opening brace to the first closing brace after it; a value
// it does not set keeps what the previous entries left, and a member that is
// a bare key without a colon leaves that field as it was. onEntry, when
// given, sees each object before it is applied (the window traces them).
QList<RegisterDescriptor>
parseRegisterDescriptors(QString text, const std::function<void(QStringView object)> &onEntry = {});
