// The Converter's configuration record exactly as the wire carries it: every
// byte kept, including values the form cannot show (a mode code 9, a flag
// byte 2, a baud rate in no list, a station name of 255 characters). The
// window works in the form's terms (FormSettings); the simulator's state
// file and quorvelctl work on this record, so nothing read is lost on the way
// back.
#pragma once

#include "addresstext.h"
#include "peercontract.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

struct SettingsRecord {
    AddressBytes lan1Ip = {};
    AddressBytes lan1Netmask = {};
    AddressBytes lan1Gateway = {};
    AddressBytes lan2Ip = {};
    AddressBytes lan2Netmask = {};
    AddressBytes lan2Gateway = {};
    quint8 wordOrder = 0; // 1 low word first, 0 high word first
    quint8 byteOrder = 0; // 1 low byte first, 0 high byte first
    quint8 twoSensors = 0;
    AddressBytes refIp1 = {};
    AddressBytes refIp2 = {};
    quint8 sensorB1 = 0;
    quint8 sensorB2 = 0;
    quint8 mode = 1;
    quint8 slaveId = 0;
    quint32 baudRate = 0;
    quint8 parity = 0;
    quint8 dataBits = 8;
    quint8 stopBits = 1;
    quint8 serialInterface = 0;
    quint8 sshEnable = 0;   // software 2.1 and later 2.x only
    QByteArray stationName; // Latin-1; software 1.3 and 2.1 on only

    bool operator==(const SettingsRecord &other) const;
    bool operator!=(const SettingsRecord &other) const { return !(*this == other); }
};

// A StoredSettings reply: the record with the versions around it.
struct StoredRecord {
    Peer::Version software = {-1, -1};
    SettingsRecord record;
    // Stays -1.-1 unless the software version carries it.
    Peer::Version factoryResetTool = {-1, -1};
};

// The record's fields in wire order, listed once for the byte codec and the
// JSON mapping alike.
namespace RecordField {
// Where a field sits: always, or only in the tail of some software versions.
enum class Presence {
    Always,
    WithSsh,
    WithStationName
};
// How a one-byte field reads for people.
enum class Meaning {
    Number,
    Flag,
    Named
};

struct CodeName {
    quint8 code;
    const char *name;
};

struct Field {
    const char *name;
    std::variant<AddressBytes SettingsRecord::*, quint8 SettingsRecord::*,
                 quint32 SettingsRecord::*, QByteArray SettingsRecord::*>
        member;
    Presence presence = Presence::Always;
    Meaning meaning = Meaning::Number;
    // The names of a Named field's codes; other codes stay numbers.
    const CodeName *names = nullptr;
    int nameCount = 0;
};

const Field *begin();
const Field *end();
// The field of that name in the configuration document, or nullptr.
const Field *find(const QString &name);

// Whether a Converter running `software` carries the field in its record;
// one that does not ignores what is written to it.
bool isCarriedBy(const Field &field, Peer::Version software);
} // namespace RecordField

// Reads a StoredSettings datagram of any length: bytes beyond its end read
// as 0. Tail fields that the version lacks keep their defaults.
StoredRecord decodeStoredRecord(const QByteArray &datagram);
// The NewSettings request carrying the record for the given software.
QByteArray encodeNewSettingsRecord(const SettingsRecord &record, Peer::Version software);
// The Converter's side, for the simulator. The reply is padded to the
// shortest length the assistant accepts.
QByteArray encodeStoredRecord(const StoredRecord &stored);
// Nothing when the request is not a NewSettings of the length its version's
// layout and station-name length give.
std::optional<SettingsRecord> decodeNewSettingsRecord(const QByteArray &datagram,
                                                      Peer::Version software);
