#include "convertersettings.h"

#include "addresstext.h"
#include "softwareversion.h"

namespace {

// The record starts after the kind byte in a request; in a reply the software
// version comes first, so every field sits two bytes later.
constexpr int RequestRecordOffset = 1;
constexpr int ReplyVersionOffset = 1;
constexpr int FixedRecordLength = 47;

// Reads the record in wire order; a datagram cut short reads as zeros.
class RecordReader
{
public:
    RecordReader(const QByteArray &datagram, int offset) : datagram(datagram), position(offset) {}

    quint8 byte()
    {
        const int at = position++;
        return at < datagram.size() ? quint8(datagram.at(at)) : 0;
    }
    qint8 signedByte() { return qint8(byte()); }
    bool isOne() { return byte() == 1; }
    QString address()
    {
        AddressBytes bytes;
        for (quint8 &b : bytes)
            b = byte();
        return addressText(bytes);
    }
    quint32 littleEndian32()
    {
        quint32 value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= quint32(byte()) << shift;
        return value;
    }
    QString latin1(int length)
    {
        QString text;
        text.reserve(length);
        for (int i = 0; i < length; ++i)
            text.append(QChar(byte()));
        return text;
    }
    int offset() const { return position; }

private:
    const QByteArray &datagram;
    int position;
};

class RecordWriter
{
public:
    explicit RecordWriter(QByteArray &datagram) : datagram(datagram) {}

    void byte(int value) { datagram.append(char(quint8(value & 0xFF))); }
    void flag(bool set) { byte(set ? 1 : 0); }
    void address(const QString &text)
    {
        for (quint8 b : addressBytes(text))
            byte(b);
    }
    void littleEndian32(quint32 value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            byte(int(value >> shift));
    }
    // The length byte holds the length modulo 256; a character outside
    // Latin-1 goes out as 0.
    void latin1WithLength(const QString &text)
    {
        byte(int(text.size()));
        for (QChar c : text)
            byte(c.unicode() <= 0xFF ? c.unicode() : 0);
    }

private:
    QByteArray &datagram;
};

void readFixedPart(RecordReader &in, ConverterSettings &s)
{
    s.lan1Ip = in.address();
    s.lan1Netmask = in.address();
    s.lan1Gateway = in.address();
    s.lan2Ip = in.address();
    s.lan2Netmask = in.address();
    s.lan2Gateway = in.address();
    s.lowWordFirst = in.isOne();
    s.lowByteFirst = in.isOne();
    s.twoSensors = in.isOne();
    s.refIp1 = in.address();
    s.refIp2 = in.address();
    s.sensorB1 = in.isOne();
    s.sensorB2 = in.isOne();
    s.mode = in.byte();
    s.slaveId = QString::number(in.byte());
    s.baudRate = QString::number(in.littleEndian32());
    // The codes are item indexes, dataBits and stopBits offset by 5 and 1;
    // the arithmetic is on 8 bits like the codes themselves.
    s.parityIndex = in.byte();
    s.dataBitsIndex = quint8(in.byte() - 5);
    s.stopBitsIndex = quint8(in.byte() - 1);
    s.interfaceIndex = in.byte();
}

void readTail(RecordReader &in, Peer::SettingsTail tail, ConverterSettings &s)
{
    if (tail == Peer::SettingsTail::None)
        return;
    if (tail == Peer::SettingsTail::SshAndStationName)
        s.sshEnabled = in.byte() != 0;
    s.stationName = in.latin1(in.byte());
}

void writeFixedPart(RecordWriter &out, const ConverterSettings &s)
{
    out.address(s.lan1Ip);
    out.address(s.lan1Netmask);
    out.address(s.lan1Gateway);
    out.address(s.lan2Ip);
    out.address(s.lan2Netmask);
    out.address(s.lan2Gateway);
    out.flag(s.lowWordFirst);
    out.flag(s.lowByteFirst);
    out.flag(s.twoSensors);
    out.address(s.refIp1);
    out.address(s.refIp2);
    out.flag(s.sensorB1);
    out.flag(s.sensorB2);
    out.byte(s.mode);
    out.byte(addressPartByte(s.slaveId));
    out.littleEndian32(s.baudRate.toUInt(nullptr, 10));
    out.byte(s.parityIndex);
    out.byte(s.dataBitsIndex + 5);
    out.byte(s.stopBitsIndex + 1);
    out.byte(s.interfaceIndex);
}

void writeTail(RecordWriter &out, Peer::SettingsTail tail, const ConverterSettings &s)
{
    if (tail == Peer::SettingsTail::None)
        return;
    if (tail == Peer::SettingsTail::SshAndStationName)
        out.flag(s.sshEnabled);
    out.latin1WithLength(s.stationName);
}

} // namespace

bool ConverterSettings::operator==(const ConverterSettings &o) const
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

StoredSettingsReply decodeStoredSettings(const QByteArray &datagram)
{
    StoredSettingsReply reply;
    RecordReader in(datagram, ReplyVersionOffset);
    reply.software.major = in.signedByte();
    reply.software.minor = in.signedByte();
    readFixedPart(in, reply.settings);
    readTail(in, Peer::settingsTail(reply.software), reply.settings);
    if (Peer::carriesFactoryResetToolVersion(reply.software)) {
        reply.factoryResetTool.major = in.signedByte();
        reply.factoryResetTool.minor = in.signedByte();
    }
    return reply;
}

QByteArray encodeNewSettings(const ConverterSettings &settings, Peer::Version software)
{
    QByteArray datagram;
    RecordWriter out(datagram);
    out.byte(Peer::NewSettings);
    writeFixedPart(out, settings);
    writeTail(out, Peer::settingsTail(software), settings);
    return datagram;
}

QByteArray encodeStoredSettings(const StoredSettingsReply &reply)
{
    QByteArray datagram;
    RecordWriter out(datagram);
    out.byte(Peer::StoredSettings);
    out.byte(reply.software.major);
    out.byte(reply.software.minor);
    writeFixedPart(out, reply.settings);
    writeTail(out, Peer::settingsTail(reply.software), reply.settings);
    if (Peer::carriesFactoryResetToolVersion(reply.software)) {
        out.byte(reply.factoryResetTool.major);
        out.byte(reply.factoryResetTool.minor);
    }
    if (datagram.size() < Peer::MinStoredSettingsLength)
        datagram.resize(Peer::MinStoredSettingsLength, '\0');
    return datagram;
}

std::optional<ConverterSettings> decodeNewSettings(const QByteArray &datagram,
                                                   Peer::Version software)
{
    const int fixedEnd = RequestRecordOffset + FixedRecordLength;
    if (datagram.size() < fixedEnd || quint8(datagram.at(0)) != Peer::NewSettings)
        return std::nullopt;
    ConverterSettings settings;
    RecordReader in(datagram, RequestRecordOffset);
    readFixedPart(in, settings);
    const Peer::SettingsTail tail = Peer::settingsTail(software);
    readTail(in, tail, settings);
    const int expectedLength =
        tail == Peer::SettingsTail::None ? fixedEnd : in.offset();
    if (datagram.size() != expectedLength)
        return std::nullopt;
    return settings;
}
