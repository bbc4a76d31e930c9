// The register log: RFC 4180 CSV, a line naming the Converter, a header
// row, then one row per read, flushed to the disk at once so that a power
// failure loses at most the row being written.
#pragma once

#include "registers/descriptorread.h"

#include "modbus/registerdescriptor.h"
#include "plot/registerlogformat.h"

#include <QFile>
#include <QList>
#include <QString>

class RegisterLogWriter
{
public:
    // `file` is open for writing and outlives the writer.
    RegisterLogWriter(QFile &file, const QList<RegisterDescriptor> &descriptors,
                      const BytePosition &order, bool raw, const RegisterLogSource &source);

    // The source line and the header row, which a new log starts with.
    bool writeHeader();
    bool writeRow(const RegisterRead &read);

private:
    bool writeLine(const QStringList &fields);

    QFile &file;
    QList<RegisterDescriptor> descriptors;
    BytePosition order;
    bool raw;
    RegisterLogSource source;
};

// Where a run's reads come from: the Converter's address and port, the unit,
// and each register's type.
RegisterLogSource registerLogSource(const QString &converter, quint16 port, quint8 unit,
                                    const QList<RegisterDescriptor> &descriptors);

// The header row's fields: timestamp, response_ms, status, then each
// descriptor's name (and its "NAME raw" with `raw`).
QStringList registerLogHeader(const QList<RegisterDescriptor> &descriptors, bool raw);

// One record of RFC 4180 fields, without its line end.
QByteArray csvRecord(const QStringList &fields);

// A field as RFC 4180 wants it: quoted when it holds a comma, a double quote,
// CR or LF, with inner quotes doubled.
QString csvField(const QString &text);
