// The register log: RFC 4180 CSV, a header row, then one row per read,
// flushed to the disk at once so that a power failure loses at most the row
// being written.
#pragma once

#include "registers/descriptorread.h"

#include "modbus/registerdescriptor.h"

#include <QFile>
#include <QList>
#include <QString>

class RegisterLogWriter
{
public:
    // `file` is open for writing and outlives the writer.
    RegisterLogWriter(QFile &file, const QList<RegisterDescriptor> &descriptors,
                      const BytePosition &order, bool raw);

    bool writeHeader();
    bool writeRow(const RegisterRead &read);

private:
    bool writeLine(const QStringList &fields);

    QFile &file;
    QList<RegisterDescriptor> descriptors;
    BytePosition order;
    bool raw;
};

// The header row's fields: timestamp, response_ms, status, then each
// descriptor's name (and its "NAME raw" with `raw`).
QStringList registerLogHeader(const QList<RegisterDescriptor> &descriptors, bool raw);

// One record of RFC 4180 fields, without its line end.
QByteArray csvRecord(const QStringList &fields);

// A field as RFC 4180 wants it: quoted when it holds a comma, a double quote,
// CR or LF, with inner quotes doubled.
QString csvField(const QString &text);
