// Reading a register descriptor file named on the command line, as both
// registers and monitor take it: bounded, parsed, and holding at least one
// and at most as many registers as a read can take.
#pragma once

#include "linkclient/failure.h"
#include "modbus/registerdescriptor.h"

#include <QList>
#include <QString>

// The descriptors of `fileName`; bad input, "FILE: reason" (or the bounded
// reader's own words), when it is no usable descriptor file.
Result<QList<RegisterDescriptor>> readDescriptorFile(const QString &fileName);
