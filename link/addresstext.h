// Addresses are dotted text in the form and four bytes, leftmost group first,
// on the wire.
#pragma once

#include <QString>

#include <array>

using AddressBytes = std::array<quint8, 4>;

// "192.168.0.10" for the bytes 192, 168, 0, 10.
QString addressText(const AddressBytes &bytes);

// A text that does not split at "." into exactly four parts (empty parts
// count) gives 0.0.0.0; each part goes through addressPartByte.
AddressBytes addressBytes(const QString &text);

// A part as an unsigned decimal number of at most 16 bits, of which the low 8
// bits are kept; empty, non-numeric or larger parts give 0.
quint8 addressPartByte(const QString &part);
