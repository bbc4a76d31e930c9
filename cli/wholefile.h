// A file written whole or not at all: a backup cut in half is worse than
// none, and a failed write must leave the old file as it was.
#pragma once

#include <QByteArray>
#include <QString>

// Replaces `fileName` with `content` in one step; false, with the reason in
// *error, when the file could not be written whole.
bool writeWholeFile(const QString &fileName, const QByteArray &content, QString *error);
