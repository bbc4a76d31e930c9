// Reads a register descriptor file as text: in the system's 8-bit encoding
// unless a Unicode byte-order mark names UTF-8, UTF-16 or UTF-32.
#pragma once

#include <QByteArray>
#include <QString>

// The largest descriptor file: every entry a read can take
// (RegisterBlocks::MaxDescriptors) at 512 bytes each, comments and layout
// included. A larger file is no descriptor file.
constexpr int DescriptorFileMostMegabytes = 16;

// The whole text, or an empty text when the file cannot be opened or read.
QString readDescriptorFileText(const QString &fileName);

// The text of a descriptor file read as `bytes`.
QString descriptorFileText(const QByteArray &bytes);
