// Reads a register descriptor file as text: in the system's 8-bit encoding
// unless a Unicode byte-order mark names UTF-8, UTF-16 or UTF-32.
#pragma once

#include <QString>

// The whole text, or an empty text when the file cannot be opened or read.
QString readDescriptorFileText(const QString &fileName);
