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

// The text without any whitespace character, Unicode spaces included.
QString removeWhitespace(QString text);

// The object of each entry of a text without whitespace, from its opening
// brace to the first closing brace after it, braces included, in file order.
QList<QStringView> descriptorObjects(QStringView compactText);

// Applies the members of one entry's object to the working values. Values
// the object does not set keep what the previous entries left.
// A member that is a bare key without a colon carries no value text and
// leaves that field as it was.
void applyDescriptorMembers(QStringView object, RegisterDescriptor &working);

// The whole file: one record per entry, in file order.
QList<RegisterDescriptor> parseRegisterDescriptors(QString text);
