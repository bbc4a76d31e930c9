// What `quorvelctl registers` is asked to do: where and what to read, how
// often, and what to keep of the reads besides the report.
#pragma once

#include "registers/registerlogtarget.h"

#include "plot/logpicturerefresher.h"

#include "modbus/byteposition.h"
#include "modbus/registerdescriptor.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct RegistersRun {
    QHostAddress converter;
    quint16 port = 0;
    quint8 unit = 0;
    QList<RegisterDescriptor> descriptors;
    BytePosition bytePosition{};
    // --order auto: the order is the Converter's and is asked again when it
    // may have changed.
    bool autoOrder = false;
    double everySeconds = 0;
    qint64 count = 1;
    bool json = false;
    int timeoutMs = 1000;
    std::optional<QString> csvFile; // none: no log
    ExistingLog existingLog = ExistingLog::Refuse;
    bool raw = false;
    std::unique_ptr<LogPictureRefresher> picture;
};
