// What one monitor watches and how: read from the command line by
// quorvelctl monitor, fixed for the monitor's run.
#pragma once

#include "modbus/registerdescriptor.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>

// The configuration each Converter is expected to hold, by the address it is
// reached at; a Converter without one is not compared.
using ExpectedConfigurations = QHash<QHostAddress, QJsonObject>;

struct MonitorSettings {
    // Polled every period; also the only addresses /probe reads.
    QList<QHostAddress> targets;
    QList<RegisterDescriptor> descriptors;
    ExpectedConfigurations expected;
    double everySeconds = 5;
    int parallel = 8;
    // Each of connect, write and reply of a Modbus read, and each identity
    // read over the command link.
    int timeoutMs = 1000;
    quint16 modbusPort = 502;
    quint8 unit = 0;
    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 listenPort = 0;
};
