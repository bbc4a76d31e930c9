// Addresses are dotted text in the form and four bytes, leftmost group first,
// on the wire.
#pragma once

#include <QString>

#include <array>
#include <optional>

using AddressBytes = std::array<quint8, 4>;

// "192.168.0.10" for the bytes 192, 168, 0, 10.
QString addressText(const AddressBytes &bytes);

// A text that does not split at "." into exactly four parts (empty parts
// count) gives 0.0.0.0; each part goes through addressPartByte.
AddressBytes addressBytes(const QString &text);

// A part as an unsigned decimal number of at most 16 bits, of which the low 8
// bits are kept; empty, non-numeric or larger parts give 0.
quint8 addressPartByte(const QString &part);

// The address the text names, read the way the form shows it: exactly four
// dot-separated groups of one to three ASCII digits, each 0 to 255, leading
// zeros allowed and decimal ("127.0.0.010" is 127.0.0.10). Anything else,
// including shorter forms, octal or hexadecimal groups and host names, is no
// address.
std::optional<AddressBytes> parseAddressText(const QString &text);
