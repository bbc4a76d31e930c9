// A register log read from its file, with errors as "FILE:LINE: reason".
#pragma once

#include "registerlog.h"

bool readRegisterLogFile(const QString &fileName, RegisterLog *log, QString *error);
