// The typing validators of the address and slave-ID fields: they refuse a
// keystroke that cannot lead to an acceptable text.
#pragma once

class QIntValidator;
class QObject;
class QValidator;

// One to four octets 0..255 separated by single dots; shared by the eight
// address fields of the configuration.
QValidator *createLanAddressValidator(QObject *parent);

// Four groups of one to three digits: the address to connect to, or the
// service access code.
QValidator *createCurrentAddressValidator(QObject *parent);

// A slave ID or PROFIBUS address, 1 to 255.
QIntValidator *createSlaveIdValidator(QObject *parent);
