// A register log read from its file, with errors as "FILE:LINE: reason". Only
// a regular file is read: a FIFO or a device is refused at once, since its
// open or its read would wait for a writer or never end.
#pragma once

#include "registerlog.h"

bool readRegisterLogFile(const QString &fileName, RegisterLog *log, QString *error);
