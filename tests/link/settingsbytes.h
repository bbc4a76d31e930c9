// Reference settings records as bytes, shared by the codec and window tests.
#pragma once

#include <QByteArray>

namespace SettingsBytes {

// The fixed part of the record (47 bytes), as it follows the kind byte of a
// request or the version bytes of a reply. A configuration that passes the
// form's checks:
// LAN1 192.168.1.100/255.255.255.0 gw 192.168.1.1, LAN2 192.168.2.100/
// 255.255.255.0 gw 192.168.2.1, low word first, high byte first, two sensors,
// refractometers 192.168.2.11 and .12, sensor B no/yes, Modbus RTU, slave 7,
// 115200 bit/s, parity Even, 8 data bits, 2 stop bits, RS-485 2-wire.
inline const QByteArray FixedPart = QByteArray::fromHex("c0a80164ffffff00c0a80101"
                                                        "c0a80264ffffff00c0a80201"
                                                        "010001"
                                                        "c0a8020bc0a8020c"
                                                        "0001"
                                                        "0207"
                                                        "00c20100"
                                                        "02080201");

// A StoredSettings datagram: kind 2, the version, the fixed part, the tail.
inline QByteArray reply(const char *versionHex, const QByteArray &fixedPart, const char *tailHex)
{
    return QByteArray::fromHex("02") + QByteArray::fromHex(versionHex) + fixedPart
           + QByteArray::fromHex(tailHex);
}

inline QByteArray patched(QByteArray bytes, int offset, const char *hex)
{
    const QByteArray patch = QByteArray::fromHex(hex);
    bytes.replace(offset, patch.size(), patch);
    return bytes;
}

} // namespace SettingsBytes
