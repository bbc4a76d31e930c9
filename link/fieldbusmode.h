// The Converter's field-bus modes by the codes of its settings record.
#pragma once

#include <QtGlobal>

// A record may carry a code outside this list; it is kept as it came.
enum class FieldBusMode : quint8 {
    ModbusTcp = 1,
    ModbusRtu = 2,
    EtherNetIp = 3,
    Profibus = 4,
    Profinet = 5,
};

constexpr bool isKnownMode(FieldBusMode mode)
{
    return mode >= FieldBusMode::ModbusTcp && mode <= FieldBusMode::Profinet;
}
