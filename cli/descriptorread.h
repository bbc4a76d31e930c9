// One read of the registers that a descriptor list describes, with the
// moment it started, how long the Converter took, and what came back.
#pragma once

#include "modbus/byteorder.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

struct RegisterRead {
    QDateTime started; // UTC
    // From sending a request to the last byte of its reply, summed over the
    // requests of the read; nothing when no reply arrived.
    std::optional<double> responseMs;
    // "ok", or "no connection", "timeout", "exception N", "short reply".
    QString status;
    // Per descriptor: the pair's four bytes as received, empty when the
    // reply did not carry them.
    QList<QByteArray> pairs;

    bool ok() const { return status == QLatin1String("ok"); }
    // The 32-bit pattern of descriptor k, when it was read.
    std::optional<quint32> bits(int k, const BytePosition &order) const;
};

// Every wait of the read (connection, request, reply) is bounded by timeoutMs.
RegisterRead readRegisters(const QHostAddress &converter, int descriptorCount, int timeoutMs);

// A value as a log keeps it: C-locale decimal text, floats with enough
// digits to read back the same float.
QString registerLogValue(quint32 bits, qint32 type);
