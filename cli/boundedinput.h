// Reading an input file whole, but never more than its kind can hold: a name
// such as /dev/zero, an endless FIFO or a file far too large for what it
// claims to be is refused once the cap is passed, instead of being read until
// memory runs out. A FIFO (--targets <(grep ...)) is read in chunks up to the
// cap, like any other input.
#pragma once

#include "linkclient/failure.h"

#include <QByteArray>
#include <QString>

namespace InputCap {
constexpr qint64 BytesPerMegabyte = 1024 * 1024;
// A configuration document: a few kilobytes in practice.
constexpr int ConfigurationMegabytes = 1;
// A deploy table or a targets file: room for many times the most Converters
// one run takes, with comments.
constexpr int TableMegabytes = 16;
} // namespace InputCap

// The whole of `fileName`, or of standard input for "-", at most
// `mostMegabytes`; otherwise bad input that names the file: "FILE is
// larger than N MB" or "FILE: cannot read: reason".
Result<QByteArray> readBoundedInput(const QString &fileName, int mostMegabytes);

// The same for a file that is always named, "-" included.
Result<QByteArray> readBoundedFile(const QString &fileName, int mostMegabytes);
