// What one monitor watches and how: read from the command line by
// quorvelctl monitor, fixed for the monitor's run.
#pragma once

#include "modbus/registerdescriptor.h"

#include <QHostAddress>
#include <QList>

struct MonitorSettings {
    // Polled every period; also the only addresses /probe reads.
    QList<QHostAddress> targets;
    QList<RegisterDescriptor> descriptors;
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
