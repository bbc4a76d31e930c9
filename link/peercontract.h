// What the assistant and the Converter agree on: ports, datagram kinds, the
// command time limit, the finish tag and the software versions that change the
// settings layout. Every other file takes these numbers from here.
#pragma once

#include <QtGlobal>

#include <array>

namespace Peer {

constexpr quint16 ConverterCommandPort = 50025;
constexpr quint16 AssistantCommandPort = 50026;
constexpr quint16 ModbusPort = 502;

// Each step of a settings write or file transfer must be answered within this.
constexpr int CommandTimeoutMs = 1000;

enum Kind : quint8 {
    SettingsRequest = 1,
    StoredSettings = 2,
    NewSettings = 3,
    NewSettingsAck = 4,
    FileTransferStart = 17,
    FileTransferStartAck = 18,
    FileTransferEnd = 19,
    FileTransferEndAck = 20,
    FileData = 21,
    FileDataAck = 22,
    FinishAck = 254,
    Finish = 255,
};

// Guards the commit command; the Converter's firmware expects these bytes in
// Finish and returns them in FinishAck.
constexpr std::array<char, 3> FinishTag = {'Q', 'R', 'V'};
constexpr int FinishLength = 1 + int(FinishTag.size());

// A StoredSettings reply shorter than this is dropped.
constexpr int MinStoredSettingsLength = 51;

// Room for any UDP datagram: both ends read each datagram into a buffer this
// size at once, rather than first asking its size.
constexpr int LargestDatagram = 65536;

// The largest file a transfer will send, and the largest chunk per datagram.
constexpr qint64 MaxTransferFileSize = 1000000000;
constexpr int MaxChunkSize = 500;

// The two files an update may replace on the Converter.
constexpr char SoftwareTargetPath[] = "/home/Converter_new";
constexpr char FactoryResetToolTargetPath[] = "/home/ConvFactRes_new";
// The names the executables have on the PC, the only ones the file dialog lists.
constexpr char SoftwareFileName[] = "Converter";
constexpr char FactoryResetToolFileName[] = "ConvFactRes";

// Software versions whose settings record carries a tail.
struct Version {
    int major;
    int minor;
};
// Station name only, no SSH flag.
constexpr Version StationNameOnlyVersion = {1, 3};
// 2.x from this minor on: SSH flag and station name.
constexpr Version FirstSshVersion = {2, 1};
// 2.x from this minor on: also the factory-reset tool version; only these
// Converters are offered the factory-reset tool update.
constexpr Version FirstFactoryResetToolVersion = {2, 3};

} // namespace Peer
