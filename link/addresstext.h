// The ways this program reads a dotted IPv4 text, side by side. They differ
// on purpose, and each name says its rule:
// - the record stores whatever the form holds: addressBytesOrZeros();
// - an address the program shows or is given (a document, a command's
//   argument) must be exactly that: fourGroupsAddress();
// - the fields accept keystrokes by pattern: oneToFourOctetsPattern() for the
//   eight address fields of the configuration, fourDigitGroupsPattern() for
//   the Converter's address (which also takes the service access code).
// Addresses are dotted text in the form and four bytes, leftmost group first,
// on the wire.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <array>
#include <optional>

using AddressBytes = std::array<quint8, 4>;

// "192.168.0.10" for the bytes 192, 168, 0, 10.
QString addressText(const AddressBytes &bytes);

// The record's reading, which never fails: a text that does not split at "."
// into exactly four parts (empty parts count) gives 0.0.0.0; each part goes
// through lowByteOfPart.
AddressBytes addressBytesOrZeros(const QString &text);

// A part as an unsigned decimal number of at most 16 bits, of which the low 8
// bits are kept; empty, non-numeric or larger parts give 0.
quint8 lowByteOfPart(const QString &part);

// The address the text names, read the way the form shows it: exactly four
// dot-separated groups of one to three ASCII digits, each 0 to 255, leading
// zeros allowed and decimal ("127.0.0.010" is 127.0.0.10). Anything else,
// including shorter forms, octal or hexadecimal groups and host names, is no
// address.
std::optional<AddressBytes> fourGroupsAddress(const QString &text);

// One to four octets 0..255 (up to two leading zeros) separated by single
// dots: what the configuration's address fields accept as finished.
const QRegularExpression &oneToFourOctetsPattern();
// The text matches oneToFourOctetsPattern() as a whole.
bool isOneToFourOctets(const QString &text);

// Four groups of one to three digits, whatever their values: what the
// Converter's address field accepts.
const QRegularExpression &fourDigitGroupsPattern();
