/*
 * Translates between the form's values and the settings record, field by field in both directions.
 * Decoding runs decodeStoredRecord and then toFormSettings; encoding runs toRecord and then
 * encodeNewSettingsRecord, which also gets the software version. A round trip does not keep flag
 * codes other than 0 and 1, while serial codes survive it through 8-bit wrap-around. A new form
 * field has to be added to both conversions and to the comparison.
 */
#include "convertersettings.h"

#include "addresstext.h"

namespace {
quint8 flagByte(bool set) { return set ? 1 : 0; }

// Gives one byte per UTF-16 unit, so the length stays the same: the euro sign, U+20AC, becomes a
// single zero byte.
QByteArray latin1OrZero(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(char(c.unicode() <= 0xFF ? c.unicode() : 0));
    return bytes;
}
} // namespace

bool FormSettings::operator==(const FormSettings &o) const
{
    return lan1Ip == o.lan1Ip && lan1Netmask == o.lan1Netmask && lan1Gateway == o.lan1Gateway
           && lan2Ip == o.lan2Ip && lan2Netmask == o.lan2Netmask && lan2Gateway == o.lan2Gateway
           && lowWordFirst == o.lowWordFirst && lowByteFirst == o.lowByteFirst
           && twoSensors == o.twoSensors && refIp1 == o.refIp1 && refIp2 == o.refIp2
           && sensorB1 == o.sensorB1 && sensorB2 == o.sensorB2 && mode == o.mode
           && slaveId == o.slaveId && baudRate == o.baudRate && parityIndex == o.parityIndex
           && dataBitsIndex == o.dataBitsIndex && stopBitsIndex == o.stopBitsIndex
           && interfaceIndex == o.interfaceIndex && sshEnabled == o.sshEnabled
           && stationName == o.stationName;
}

FormSettings toFormSettings(const SettingsRecord &r)
{
    FormSettings s;
    s.lan1Ip = addressText(r.lan1Ip);
    s.lan1Netmask = addressText(r.lan1Netmask);
    s.lan1Gateway = addressText(r.lan1Gateway);
    s.lan2Ip = addressText(r.lan2Ip);
    s.lan2Netmask = addressText(r.lan2Netmask);
    s.lan2Gateway = addressText(r.lan2Gateway);
    s.lowWordFirst = r.wordOrder == 1;
    s.lowByteFirst = r.byteOrder == 1;
    s.twoSensors = r.twoSensors == 1;
    s.refIp1 = addressText(r.refIp1);
    s.refIp2 = addressText(r.refIp2);
    s.sensorB1 = r.sensorB1 == 1;
    s.sensorB2 = r.sensorB2 == 1;
    s.mode = FieldBusMode(r.mode);
    s.slaveId = QString::number(r.slaveId);
    s.baudRate = QString::number(r.baudRate);
    // The codes are item indexes, dataBits and stopBits offset by 5 and 1;
    // the arithmetic is on 8 bits like the codes themselves.
    s.parityIndex = r.parity;
    // A code below the offset wraps instead of going negative: 3 data bits give 3 - 5 = 254 in 8
    // bits, and toRecord turns that back into 254 + 5 = 259, which is 3 again.
    s.dataBitsIndex = quint8(r.dataBits - DataBitsOfFirstItem);
    s.stopBitsIndex = quint8(r.stopBits - StopBitsOfFirstItem);
    s.interfaceIndex = r.serialInterface;
    // Any code but 0 reads as set, and toRecord then writes it as 1.
    s.sshEnabled = r.sshEnable != 0;
    s.stationName = QString::fromLatin1(r.stationName);
    return s;
}

SettingsRecord toRecord(const FormSettings &s)
{
    SettingsRecord r;
    r.lan1Ip = addressBytesOrZeros(s.lan1Ip);
    r.lan1Netmask = addressBytesOrZeros(s.lan1Netmask);
    r.lan1Gateway = addressBytesOrZeros(s.lan1Gateway);
    r.lan2Ip = addressBytesOrZeros(s.lan2Ip);
    r.lan2Netmask = addressBytesOrZeros(s.lan2Netmask);
    r.lan2Gateway = addressBytesOrZeros(s.lan2Gateway);
    r.wordOrder = flagByte(s.lowWordFirst);
    r.byteOrder = flagByte(s.lowByteFirst);
    r.twoSensors = flagByte(s.twoSensors);
    r.refIp1 = addressBytesOrZeros(s.refIp1);
    r.refIp2 = addressBytesOrZeros(s.refIp2);
    r.sensorB1 = flagByte(s.sensorB1);
    r.sensorB2 = flagByte(s.sensorB2);
    r.mode = quint8(s.mode);
    // Read by the same rule as an address part, so "257" is stored as 1.
    r.slaveId = lowByteOfPart(s.slaveId);
    // A number above 4294967295 also gives 0, since toUInt returns 0 when the conversion
    // overflows.
    r.baudRate = s.baudRate.toUInt(nullptr, 10);
    r.parity = quint8(s.parityIndex);
    r.dataBits = quint8(s.dataBitsIndex + DataBitsOfFirstItem);
    r.stopBits = quint8(s.stopBitsIndex + StopBitsOfFirstItem);
    r.serialInterface = quint8(s.interfaceIndex);
    r.sshEnable = flagByte(s.sshEnabled);
    r.stationName = latin1OrZero(s.stationName);
    return r;
}

StoredSettingsReply decodeStoredSettings(const QByteArray &datagram)
{
    const StoredRecord stored = decodeStoredRecord(datagram);
    return {stored.software, toFormSettings(stored.record), stored.factoryResetTool};
}

QByteArray encodeNewSettings(const FormSettings &settings, Peer::Version software)
{
    return encodeNewSettingsRecord(toRecord(settings), software);
}
