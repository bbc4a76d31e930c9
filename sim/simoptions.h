// Every command-line option of converter-sim, parsed in this one place.
#pragma once

#include "link/peercontract.h"
#include "modbus/demopace.h"
#include "modbus/filevalues.h"
#include "plant/plantaddresses.h"

#include <QHostAddress>
#include <QSet>
#include <QString>
#include <QStringList>

// Faults the simulator injects into its replies, chosen by the kind of the
// request being answered.
struct FaultPlan {
    QSet<quint8> dropReplyTo;
    QSet<quint8> duplicateReplyTo;
    int delayMs = 0;
    bool wrongFinishTag = false;
};

struct SimOptions {
    QHostAddress bindAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 commandPort = Peer::ConverterCommandPort; // 0: any free port
    // Replies go to this port at the sender's address, as they reach the
    // assistant's command port; tests move it to a port of their own.
    quint16 replyPort = Peer::AssistantCommandPort;
    Peer::Version software = {2, 3};
    Peer::Version factoryResetTool = {1, 0};
    QString stateFile;
    quint16 modbusPort = Peer::ModbusPort;     // 0: no Modbus endpoint
    QString registerFile;                      // empty: the built-in demo registers
    FileValues fileValues = FileValues::Fixed; // with a register file
    DemoPace demoPace = DemoPace::Plant;
    // Where received update files land; the two target paths map into it.
    QString filesDirectory;
    FaultPlan faults;
    bool quiet = false;
    // --plant: a Converter on each of these addresses, with its state file
    // and update files in `stateDirectory`; the options above apply to each.
    std::optional<PlantAddresses> plant;
    QString stateDirectory;
};

struct ParsedOptions {
    SimOptions options;
    QString error; // set when the arguments are refused
    bool helpShown = false;
    bool versionShown = false;
    QString helpText;
};

// arguments[0] is the program name, as in QCoreApplication::arguments().
ParsedOptions parseSimOptions(const QStringList &arguments);
