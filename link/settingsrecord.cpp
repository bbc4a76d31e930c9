/*
 * Encodes and decodes the settings record by walking one table of fields, so reading, writing and
 * comparing all follow the same list. The software version selects a tail, the tail decides which
 * table entries take part, and std::visit hands each member to the reader or writer overload for
 * its type. A reply names its own version ahead of the record, whereas a request carries none, so
 * its encoder and decoder must be given the same one.
 */
#include "settingsrecord.h"

#include "softwareversion.h"

#include <algorithm>
#include <iterator>

namespace RecordField {
namespace {
constexpr CodeName Orders[][2] = {
    {{0, "High Word First"}, {1, "Low Word First"}},
    {{0, "High Byte First"}, {1, "Low Byte First"}},
};
// Codes start at 1 here, so a mode byte of 0 has no name.
constexpr CodeName Modes[] = {
    {1, "Modbus TCP"}, {2, "Modbus RTU"}, {3, "EtherNet/IP"}, {4, "PROFIBUS"}, {5, "PROFINET"},
};
constexpr CodeName Parities[] = {
    {0, "None"}, {1, "Odd"}, {2, "Even"}, {3, "Space"}, {4, "Mark"},
};
constexpr CodeName Interfaces[] = {
    {0, "RS-232"},
    {1, "RS-485 2-wire"},
    {2, "RS-485 4-wire"},
};

template <std::size_t N>
Field named(const char *name, quint8 SettingsRecord::*member, const CodeName (&names)[N])
{
    // N is deduced from the array, so the count follows when a name is added.
    return {name, member, Presence::Always, Meaning::Named, names, int(N)};
}

Field flag(const char *name, quint8 SettingsRecord::*member, Presence presence = Presence::Always)
{
    return {name, member, presence, Meaning::Flag};
}

using R = SettingsRecord;
// The order of the entries is the byte layout. Moving one changes encoder and decoder together, so
// a round trip between them would not reveal it. A record member left out of the table is neither
// sent, read nor compared.
const Field Fields[] = {
    {"lan1Ip", &R::lan1Ip},
    {"lan1Netmask", &R::lan1Netmask},
    {"lan1Gateway", &R::lan1Gateway},
    {"lan2Ip", &R::lan2Ip},
    {"lan2Netmask", &R::lan2Netmask},
    {"lan2Gateway", &R::lan2Gateway},
    named("wordOrder", &R::wordOrder, Orders[0]),
    named("byteOrder", &R::byteOrder, Orders[1]),
    flag("twoSensors", &R::twoSensors),
    {"refIp1", &R::refIp1},
    {"refIp2", &R::refIp2},
    flag("sensorB1", &R::sensorB1),
    flag("sensorB2", &R::sensorB2),
    named("mode", &R::mode, Modes),
    {"slaveId", &R::slaveId},
    {"baudRate", &R::baudRate},
    named("parity", &R::parity, Parities),
    {"dataBits", &R::dataBits},
    {"stopBits", &R::stopBits},
    named("serialInterface", &R::serialInterface, Interfaces),
    flag("sshEnable", &R::sshEnable, Presence::WithSsh),
    {"stationName", &R::stationName, Presence::WithStationName},
};
} // namespace

const Field *begin() { return std::begin(Fields); }

const Field *end() { return std::end(Fields); }

const Field *find(const QString &name)
{
    const Field *field = std::find_if(begin(), end(), [&name](const Field &f) {
        return name == QLatin1String(f.name);
    });
    // The end pointer becomes nullptr, so callers need not know the table's bounds.
    return field == end() ? nullptr : field;
}
} // namespace RecordField

namespace {
using RecordField::Presence;

// The record starts after the kind byte in a request; in a reply the software
// version comes first, so every field sits two bytes later.
constexpr int RequestRecordOffset = 1;
constexpr int ReplyVersionOffset = 1;

bool isPresent(Presence presence, Peer::SettingsTail tail)
{
    // Both tails that are not None hold a station name, but only one holds the SSH byte, hence the
    // unequal tests.
    switch (presence) {
    case Presence::Always:
        return true;
    case Presence::WithSsh:
        return tail == Peer::SettingsTail::SshAndStationName;
    case Presence::WithStationName:
        return tail != Peer::SettingsTail::None;
    }
    return false;
}

} // namespace

bool RecordField::isCarriedBy(const Field &field, Peer::Version software)
{
    return isPresent(field.presence, Peer::settingsTail(software));
}

namespace {
// Reads in wire order; a datagram cut short reads as zeros.
class RecordReader
{
public:
    RecordReader(const QByteArray &datagram, int offset) : datagram(datagram), position(offset) {}

    quint8 byte()
    {
        // The position advances even past the end, which is how a truncated datagram is noticed
        // later. A name announcing 5 bytes with only 3 present leaves the offset 2 beyond the
        // size.
        const int at = position++;
        return at < datagram.size() ? quint8(datagram.at(at)) : 0;
    }
    void operator()(AddressBytes &bytes)
    {
        for (quint8 &b : bytes)
            b = byte();
    }
    void operator()(quint8 &value) { value = byte(); }
    void operator()(quint32 &value)
    {
        // Cleared first because the loop only ORs bits in. The lowest byte comes first: 0x80 0x25
        // 0x00 0x00 gives 0x2580, a rate of 9600.
        value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= quint32(byte()) << shift;
    }
    void operator()(QByteArray &text)
    {
        // One length byte limits the loop to 255 rounds, however short the datagram is.
        const int length = byte();
        text.clear();
        for (int i = 0; i < length; ++i)
            text.append(char(byte()));
    }
    Peer::Version version()
    {
        // The bytes are signed, so 0xFF reads as -1.
        const qint8 major = qint8(byte());
        return {major, qint8(byte())};
    }
    int offset() const { return position; }

private:
    // Held by reference, so the datagram must outlive the reader.
    const QByteArray &datagram;
    int position;
};

class RecordWriter
{
public:
    explicit RecordWriter(QByteArray &datagram) : datagram(datagram) {}

    void byte(int value) { datagram.append(char(quint8(value & 0xFF))); }
    void operator()(const AddressBytes &bytes)
    {
        for (quint8 b : bytes)
            byte(b);
    }
    void operator()(quint8 value) { byte(value); }
    void operator()(quint32 value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            byte(int(value >> shift));
    }
    // The length byte holds the length modulo 256.
    void operator()(const QByteArray &text)
    {
        byte(int(text.size()));
        datagram.append(text);
    }
    void version(Peer::Version v)
    {
        byte(v.major);
        byte(v.minor);
    }

private:
    QByteArray &datagram;
};

void readRecord(RecordReader &in, Peer::SettingsTail tail, SettingsRecord &record)
{
    // A field the tail lacks consumes no bytes and keeps the value the record already had.
    for (auto field = RecordField::begin(); field != RecordField::end(); ++field) {
        if (isPresent(field->presence, tail))
            std::visit([&](auto member) { in(record.*member); }, field->member);
    }
}

void writeRecord(RecordWriter &out, Peer::SettingsTail tail, const SettingsRecord &record)
{
    for (auto field = RecordField::begin(); field != RecordField::end(); ++field) {
        if (isPresent(field->presence, tail))
            std::visit([&](auto member) { out(record.*member); }, field->member);
    }
}
} // namespace

bool SettingsRecord::operator==(const SettingsRecord &other) const
{
    for (auto field = RecordField::begin(); field != RecordField::end(); ++field) {
        // Presence is not consulted: records that differ only in sshEnable are unequal even for
        // software that does not carry it.
        const bool same =
            std::visit([&](auto member) { return this->*member == other.*member; }, field->member);
        if (!same)
            return false;
    }
    return true;
}

StoredRecord decodeStoredRecord(const QByteArray &datagram)
{
    StoredRecord stored;
    RecordReader in(datagram, ReplyVersionOffset);
    // The version must be read first, since it selects the tail. An empty datagram yields 0.0
    // here, not the -1.-1 default.
    stored.software = in.version();
    readRecord(in, Peer::settingsTail(stored.software), stored.record);
    // This version follows the station name, so its position shifts with the name's length and it
    // can only be read after the record.
    if (Peer::carriesFactoryResetToolVersion(stored.software))
        stored.factoryResetTool = in.version();
    return stored;
}

QByteArray encodeNewSettingsRecord(const SettingsRecord &record, Peer::Version software)
{
    QByteArray datagram;
    RecordWriter out(datagram);
    out.byte(Peer::NewSettings);
    writeRecord(out, Peer::settingsTail(software), record);
    return datagram;
}

QByteArray encodeStoredRecord(const StoredRecord &stored)
{
    QByteArray datagram;
    RecordWriter out(datagram);
    out.byte(Peer::StoredSettings);
    out.version(stored.software);
    writeRecord(out, Peer::settingsTail(stored.software), stored.record);
    if (Peer::carriesFactoryResetToolVersion(stored.software))
        out.version(stored.factoryResetTool);
    // Padding goes after everything else and only lengthens the reply, so no field moves.
    if (datagram.size() < Peer::MinStoredSettingsLength)
        datagram.resize(Peer::MinStoredSettingsLength, '\0');
    return datagram;
}

std::optional<SettingsRecord> decodeNewSettingsRecord(const QByteArray &datagram,
                                                      Peer::Version software)
{
    // The empty test comes first because at(0) needs at least one byte.
    if (datagram.isEmpty() || quint8(datagram.at(0)) != Peer::NewSettings)
        return std::nullopt;
    SettingsRecord record;
    RecordReader in(datagram, RequestRecordOffset);
    readRecord(in, Peer::settingsTail(software), record);
    // Bytes read past the end read as 0, so a request cut short ends up
    // with an offset beyond its size.
    if (datagram.size() != in.offset())
        return std::nullopt;
    return record;
}
