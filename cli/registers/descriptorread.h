// One read of the registers that a descriptor list describes, with the
// moment it started, how long the Converter took, and what came back.
#pragma once

#include "modbus/byteposition.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class ModbusConnection;

struct RegisterRead {
    QDateTime started; // UTC
    // From sending a request to the last byte of its reply, summed over the
    // requests of the read; nothing when no reply arrived.
    std::optional<double> responseMs;
    // "ok", or "no connection", "timeout", "exception N (name)", "short
    // reply", "order unknown".
    QString status;
    // The read had to connect anew after an earlier read's connection ended,
    // as it does when the Converter restarts.
    bool reconnected = false;
    // Per descriptor: the pair's four bytes as received, empty when the
    // reply did not carry them.
    QList<QByteArray> pairs;

    bool ok() const { return status == QLatin1String("ok"); }
    // The 32-bit pattern of descriptor k, when it was read.
    std::optional<quint32> bits(int k, const BytePosition &order) const;
};

// One read on `connection`, which stays open for the next read.
RegisterRead readRegisters(ModbusConnection &connection, int descriptorCount, quint8 unit);

// A value as a log keeps it: C-locale decimal text, floats with enough
// digits to read back the same float.
QString registerLogValue(quint32 bits, qint32 type);

// A value as JSON output carries it: the number the log shows. JSON has no
// NaN or infinity, and null would say "not read", so those stay the
// strings "nan", "inf" and "-inf".
QJsonValue registerJsonValue(quint32 bits, qint32 type);
