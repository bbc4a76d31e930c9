// Opening a file that is read to its end, such as an update executable or a
// register log. Only a regular file has a size that says how much there is
// and content that reads the same twice; a FIFO would block the open until a
// writer comes, and a device such as /dev/zero never ends. The type is
// checked on the opened descriptor, so the path cannot be swapped between the
// check and the read.
#pragma once

#include <QFile>
#include <QString>

#include <optional>

// Opens `fileName` read-only into `file` if it is a regular file, without
// ever blocking. On failure `file` stays closed and the text says why,
// naming the file.
std::optional<QString> openRegularFile(QFile &file, const QString &fileName,
                                       QIODevice::OpenMode extraMode = {});

// Why `fileName` cannot be read as a regular file, or nothing when it can.
// Opens and closes it again.
std::optional<QString> regularFileProblem(const QString &fileName);
