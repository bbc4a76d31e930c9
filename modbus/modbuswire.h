// The Modbus TCP numbers that the register reads and the simulator's endpoint
// share, named once: the MBAP header, the function code, the limits.
#pragma once

#include <QtGlobal>

namespace ModbusWire {
// MBAP header: transaction (bytes 0-1), protocol identifier (2-3), length
// (4-5), unit (6). The length field counts the bytes after it.
constexpr int ProtocolOffset = 2;
constexpr int LengthFieldOffset = 4;
constexpr int LengthFieldEnd = 6;
constexpr int UnitOffset = 6;
constexpr int HeaderLength = 7;
constexpr int FunctionOffset = 7;
constexpr quint8 ReadHoldingRegisters = 3;
// Set in the function code of an exception reply, which ends with its code.
constexpr quint8 ExceptionBit = 0x80;
constexpr int ExceptionCodeOffset = 8;
constexpr int ExceptionLength = 9;
// The byte count of a Read Holding Registers reply: 2 per register.
constexpr int ByteCountOffset = 8;
// Register data follows the header, the function code and the byte count.
constexpr int DataOffset = 9;
// The most registers one Read Holding Registers request may ask for.
constexpr int MaxReadQuantity = 125;
// Register addresses are 16 bits wide: every register lies below this one.
constexpr int RegisterSpace = 65536;
} // namespace ModbusWire
