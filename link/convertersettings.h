// The Converter's configuration record as it travels in StoredSettings
// replies and NewSettings requests. The values are in the form's terms
// (address texts, combo-box indexes, checked flags), so the window only copies
// them to and from widgets; every byte rule lives here.
#pragma once

#include "fieldbusmode.h"
#include "peercontract.h"
#include "settingsrecord.h"

#include <QByteArray>
#include <QString>

// The wire codes of the first data-bits and stop-bits items (5 and 1 bits):
// the form holds each as an item index from there.
constexpr int DataBitsOfFirstItem = 5;
constexpr int StopBitsOfFirstItem = 1;

struct FormSettings {
    QString lan1Ip;
    QString lan1Netmask;
    QString lan1Gateway;
    QString lan2Ip;
    QString lan2Netmask;
    QString lan2Gateway;
    bool lowWordFirst = false;
    bool lowByteFirst = false;
    bool twoSensors = false;
    QString refIp1;
    QString refIp2;
    bool sensorB1 = false;
    bool sensorB2 = false;
    FieldBusMode mode = FieldBusMode::ModbusTcp;
    QString slaveId;  // decimal text
    QString baudRate; // decimal text, bit/s
    // Item indexes of the serial combo boxes; a decoded index may name no item.
    int parityIndex = 0;
    int dataBitsIndex = 0;
    int stopBitsIndex = 0;
    int interfaceIndex = 0;
    bool sshEnabled = false;
    QString stationName;

    bool operator==(const FormSettings &other) const;
};

struct StoredSettingsReply {
    Peer::Version software = {-1, -1};
    FormSettings settings;
    // Stays -1.-1 unless the software version carries it.
    Peer::Version factoryResetTool = {-1, -1};
};

// Reads a StoredSettings datagram of any length: bytes beyond its end read as
// 0. Tail fields that the version lacks keep their defaults.
StoredSettingsReply decodeStoredSettings(const QByteArray &datagram);

// The NewSettings request for a Converter running the given software.
QByteArray encodeNewSettings(const FormSettings &settings, Peer::Version software);

// The record in the form's terms: addresses as text, flags as "is 1" (the
// SSH flag as "not 0"), serial codes as item indexes.
FormSettings toFormSettings(const SettingsRecord &record);
// The bytes the form's values stand for: an address text that is not four
// parts gives 0.0.0.0, a part or slave ID keeps the low 8 bits of its 16-bit
// value, a baud rate that is no number gives 0, a name character outside
// Latin-1 gives 0.
SettingsRecord toRecord(const FormSettings &settings);
