// A file written whole or not at all: a backup cut in half is worse than
// none, and a failed write must leave the old file as it was.
#pragma once

#include "linkclient/failure.h"

#include <QByteArray>
#include <QString>

// Replaces `fileName` with `content` in one step; a refusal, "FILE: cannot
// write: reason", when the file could not be written whole.
Result<void> writeWholeFile(const QString &fileName, const QByteArray &content);
