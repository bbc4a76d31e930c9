// Addresses that the validation pass accepts but that cannot work on a real
// network: the network or broadcast address of a subnet, a gateway that is
// the Converter itself, a netmask that leaves one address or takes them all.
// The window's rules stay as they are; quorvelctl set warns about these.
#pragma once

#include "validation/formpass.h"

#include <QList>

// Each concern with the field it is about; meant for a configuration that
// has passed formPassFaults(), whose addresses and netmasks are well formed.
QList<FieldFault> unworkableAddresses(const FormPassInput &input);
