// Reading a register descriptor file named on the command line, as both
// registers and monitor take it: bounded, parsed, and holding at least one
// and at most as many registers as a read can take.
#pragma once

#include "modbus/registerdescriptor.h"

#include <QList>
#include <QString>

#include <optional>

// The descriptors of `fileName`; nothing, with "FILE: reason" (or the
// bounded reader's own words) in *error, when it is no usable descriptor
// file.
std::optional<QList<RegisterDescriptor>> readDescriptorFile(const QString &fileName,
                                                            QString *error);
